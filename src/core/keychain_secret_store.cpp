#include "core/keychain_secret_store.h"

#include <QCoro/QCoroSignal>
#include <QRandomGenerator>
#include <qt6keychain/keychain.h>

#include "core/logger.h"

namespace lirafon {
namespace {

const QString probeKey = QStringLiteral("lirafon.keychain-probe");

struct JobResult {
  QKeychain::Error error;
  QString errorString;
};

// A job may finish inside `start()` (no backend at all), before an awaiter could connect.
QCoro::Task<JobResult> runJob(QKeychain::Job& job) {
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  bool finished = false;
  const auto connection =
      QObject::connect(&job, &QKeychain::Job::finished, &job, [&finished] { finished = true; });
  job.start();
  if (!finished) {
    co_await qCoro(&job, &QKeychain::Job::finished);
  }
  QObject::disconnect(connection);
  co_return JobResult{job.error(), job.errorString()};
}

}  // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : service_(std::move(service)) {}

QCoro::Task<bool> KeychainSecretStore::keychainUsable() {
  while (state_ == State::probing) {
    co_await qCoro(this, &KeychainSecretStore::probed);
  }
  if (state_ == State::unknown) {
    state_ = State::probing;
    // Without a Secret Service a read may still answer EntryNotFound, so only a write proves
    // that secrets can be kept.
    const QString token = QString::number(QRandomGenerator::system()->generate64(), 36);
    const bool written = co_await writeToKeychain(probeKey, token);
    if (written) {
      auto job = std::make_unique<QKeychain::DeletePasswordJob>(service_);
      job->setKey(probeKey);
      co_await runJob(*job);
      state_ = State::usable;
    }
    emit probed();
  }
  co_return state_ == State::usable;
}

QCoro::Task<bool> KeychainSecretStore::writeToKeychain(const QString& key, const QString& secret) {
  auto job = std::make_unique<QKeychain::WritePasswordJob>(service_);
  job->setKey(key);
  job->setTextData(secret);
  const JobResult result = co_await runJob(*job);
  if (result.error != QKeychain::NoError) {
    fallBackToMemory(result.errorString);
    co_return false;
  }
  co_return true;
}

void KeychainSecretStore::fallBackToMemory(const QString& reason) {
  if (state_ == State::unusable) {
    return;
  }
  state_ = State::unusable;
  logWarning(QStringLiteral("安全存储不可用，本次运行的密码等凭据只保存在内存中：") + reason);
}

QCoro::Task<> KeychainSecretStore::store(QString key, QString secret) {
  // Each co_await is its own statement: GCC 12 miscompiles co_await inside && operands.
  const bool usable = co_await keychainUsable();
  if (usable) {
    const bool written = co_await writeToKeychain(key, secret);
    if (written) {
      co_return;
    }
  }
  co_await memory_.store(key, secret);
}

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key) {
  const bool usable = co_await keychainUsable();
  if (!usable) {
    co_return co_await memory_.read(key);
  }
  auto job = std::make_unique<QKeychain::ReadPasswordJob>(service_);
  job->setKey(key);
  const JobResult result = co_await runJob(*job);
  switch (result.error) {
    case QKeychain::NoError:
      co_return job->textData();
    case QKeychain::EntryNotFound:
      co_return std::nullopt;
    default:
      throw SecretStoreError("keychain read failed: " + result.errorString.toStdString());
  }
}

QCoro::Task<> KeychainSecretStore::remove(QString key) {
  co_await memory_.remove(key);
  const bool usable = co_await keychainUsable();
  if (!usable) {
    co_return;
  }
  auto job = std::make_unique<QKeychain::DeletePasswordJob>(service_);
  job->setKey(key);
  const JobResult result = co_await runJob(*job);
  if (result.error != QKeychain::NoError && result.error != QKeychain::EntryNotFound) {
    throw SecretStoreError("keychain removal failed: " + result.errorString.toStdString());
  }
}

QCoro::Task<bool> KeychainSecretStore::keepsAcrossRuns() {
  co_return co_await keychainUsable();
}

}  // namespace lirafon
