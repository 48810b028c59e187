/*
 * Keeps a settings member in the secure store instead of the group's JSON. settle runs first and
 * yields the value to use; keep runs at saves and writes or removes the entry in a detached
 * coroutine. The two share a process-wide set of keys whose read failed, which holds back
 * removals.
 */
#include "core/settings/group_secret.h"

#include <QSet>

#include <exception>

#include "core/logger.h"
#include "core/secret_store.h"

namespace lirafon {
namespace {

// A key enters when its read throws and leaves when a value is stored under it. If
// "custom_api/authentication" cannot be read, a save with none leaves the entry alone; once a new
// value is stored, a later none removes it.
QSet<QString>& unreadKeys() {
  static QSet<QString> keys;
  return keys;
}

QString reason(const std::exception& error) {
  return QString::fromStdString(error.what());
}

// Both arguments are copies owned by the coroutine, since the caller's group may be gone before
// the store answers. Nothing awaits the task, so a store error ends in the log.
QCoro::Task<> keepDetached(QString storeKey, std::optional<QString> value) {
  const std::shared_ptr<SecretStore> store = secretStore();
  try {
    if (value) {
      auto storing = store->store(storeKey, *value);
      co_await storing;
      unreadKeys().remove(storeKey);
    } else if (!unreadKeys().contains(storeKey)) {
      auto removing = store->remove(storeKey);
      co_await removing;
    }
  } catch (const std::exception& error) {
    logError(QStringLiteral("保存安全存储中的设置项失败：") + storeKey + QStringLiteral("：") +
             reason(error));
  }
}

}  // namespace

GroupSecret::GroupSecret(const char* groupKey, const char* member)
    : storeKey_(QLatin1String(groupKey) + QLatin1Char('/') + QLatin1String(member)) {}

QCoro::Task<GroupSecret::Outcome> GroupSecret::settle(std::optional<QString> value) const {
  const QString key = storeKey_;
  const std::shared_ptr<SecretStore> store = secretStore();
  if (value) {
    auto asking = store->keepsAcrossRuns();
    const bool keeps = co_await asking;
    if (!keeps) {
      // Moving it into a store that forgets would lose it; it stays until a keychain is there.
      co_return Outcome{Settled::moveFailed, value};
    }
    try {
      auto storing = store->store(key, *value);
      co_await storing;
      unreadKeys().remove(key);
      co_return Outcome{Settled::moved, value};
    } catch (const std::exception& error) {
      logError(QStringLiteral("设置项移入安全存储失败：") + key + QStringLiteral("：") + reason(error));
      co_return Outcome{Settled::moveFailed, value};
    }
  }
  try {
    auto reading = store->read(key);
    value = co_await reading;
  } catch (const std::exception& error) {
    // The value stays none and the outcome is still fromStore, so a failed read does not stop a
    // save.
    unreadKeys().insert(key);
    logError(QStringLiteral("读取安全存储中的设置项失败：") + key + QStringLiteral("：") +
             reason(error));
  }
  co_return Outcome{Settled::fromStore, value};
}

// {moved, fromStore} gives true; {fromStore, fromStore} and {moved, moveFailed} give false.
bool GroupSecret::needsScrub(std::initializer_list<Settled> results) {
  bool moved = false;
  for (const Settled result : results) {
    if (result == Settled::moveFailed) {
      return false;
    }
    moved = moved || result == Settled::moved;
  }
  return moved;
}

void GroupSecret::keep(const std::optional<QString>& value) const {
  keepDetached(storeKey_, value);
}

}  // namespace lirafon
