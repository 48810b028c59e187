#include "servers/server_connection_monitor.h"

#include <QScopeGuard>

#include "core/logger.h"
#include "servers/local_network_address.h"
#include "servers/music_service.h"
#include "servers/network_type.h"
#include "servers/server_manager.h"

namespace lirafon {

ServerConnectionMonitor::ServerConnectionMonitor(ServerManager& manager, QObject* parent)
    : QObject(parent), manager_(manager) {}

ServerConnectionMonitor& ServerConnectionMonitor::instance() {
  static ServerConnectionMonitor* monitor = new ServerConnectionMonitor(ServerManager::instance());
  return *monitor;
}

void ServerConnectionMonitor::setOfflineMode(bool on) {
  if (offlineMode_ != on) {
    offlineMode_ = on;
    emit offlineModeChanged(on);
  }
}

void ServerConnectionMonitor::setUsingBackupHost(bool on) {
  if (usingBackupHost_ != on) {
    usingBackupHost_ = on;
    emit usingBackupHostChanged(on);
  }
}

bool ServerConnectionMonitor::checkedRecently() const {
  return lastCheckTime_ && lastCheckTime_->secsTo(now()) < kMinSecondsBetweenChecks;
}

void ServerConnectionMonitor::setActive(bool active) {
  onCheckActive(active);
}

QCoro::Task<void> ServerConnectionMonitor::checkConnection(bool force) {
  if (connecting_) {
    logDebug(QStringLiteral("正在连接服务器，跳过检测"));
    co_return;
  }
  if (!force && checkedRecently()) {
    logDebug(QStringLiteral("距离上次连接时间不足 720 秒，跳过检测"));
    co_return;
  }
  const auto service = manager_.currentService();
  if (!service) {
    logWarning(QStringLiteral("未检测到已配置的媒体服务器"));
    co_return;
  }
  setActive(true);
  connecting_ = true;
  // Whatever ends the check, an exception of any type included, the next one may run.
  const auto ending = qScopeGuard([this] {
    connecting_ = false;
    setActive(false);
  });
  lastCheckTime_ = now();
  bool answered = false;
  try {
    auto pinging = service->ping();
    answered = co_await pinging;
    logDebug(QStringLiteral("ping server result: ") +
             (answered ? QStringLiteral("true") : QStringLiteral("false")));
    serverUnreachable_ = !answered;
    if (answered) {
      auto refreshing = refreshScanStatus();
      co_await refreshing;
    }
  } catch (const std::exception& error) {
    serverUnreachable_ = !answered;
    logError(QStringLiteral("ping server error: ") + QString::fromUtf8(error.what()));
  }
}

bool isOnline() {
  if (ServerConnectionMonitor::instance().offlineMode()) {
    return false;
  }
  if (currentNetworkType() != NetworkType::none) {
    return true;
  }
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
  return service && isLocalNetworkAddress(service->currentHostUrl());
}

}  // namespace lirafon
