#include "core/settings/group_secret.h"

#include <QSet>

#include <exception>

#include "core/logger.h"
#include "core/secret_store.h"

namespace lirafon {
namespace {

QSet<QString>& unreadKeys() {
  static QSet<QString> keys;
  return keys;
}

QString reason(const std::exception& error) {
  return QString::fromStdString(error.what());
}

QCoro::Task<> keepDetached(QString storeKey, std::optional<QString> value) {
  try {
    if (value) {
      co_await secretStore().store(storeKey, *value);
      unreadKeys().remove(storeKey);
    } else if (!unreadKeys().contains(storeKey)) {
      co_await secretStore().remove(storeKey);
    }
  } catch (const std::exception& error) {
    logError(QStringLiteral("保存安全存储中的设置项失败：") + storeKey + QStringLiteral("：") +
             reason(error));
  }
}

}  // namespace

GroupSecret::GroupSecret(const char* groupKey, const char* member)
    : storeKey_(QLatin1String(groupKey) + QLatin1Char('/') + QLatin1String(member)) {}

QCoro::Task<GroupSecret::Settled> GroupSecret::settle(std::optional<QString>& value) const {
  const QString key = storeKey_;
  if (value) {
    if (!co_await secretStore().keepsAcrossRuns()) {
      // Moving it into a store that forgets would lose it; it stays until a keychain is there.
      co_return Settled::moveFailed;
    }
    try {
      co_await secretStore().store(key, *value);
      unreadKeys().remove(key);
      co_return Settled::moved;
    } catch (const std::exception& error) {
      logError(QStringLiteral("设置项移入安全存储失败：") + key + QStringLiteral("：") + reason(error));
      co_return Settled::moveFailed;
    }
  }
  try {
    value = co_await secretStore().read(key);
  } catch (const std::exception& error) {
    unreadKeys().insert(key);
    logError(QStringLiteral("读取安全存储中的设置项失败：") + key + QStringLiteral("：") +
             reason(error));
  }
  co_return Settled::fromStore;
}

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
