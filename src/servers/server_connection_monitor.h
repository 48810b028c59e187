#pragma once

#include <QDateTime>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/up_hook.h"

namespace lirafon {

class ServerManager;

// Checks the current server on resume and on a change to mobile data, at most once per
// 720 s unless forced, and never twice at once. The shell subscribes it to the lifecycle
// and host-switched events and installs the two hooks.
class ServerConnectionMonitor : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kMinSecondsBetweenChecks = 720;

  explicit ServerConnectionMonitor(ServerManager& manager, QObject* parent = nullptr);

  // The process's monitor (on the process's server manager), created on first use.
  static ServerConnectionMonitor& instance();

  bool offlineMode() const { return offlineMode_; }
  void setOfflineMode(bool on);
  bool usingBackupHost() const { return usingBackupHost_; }
  void setUsingBackupHost(bool on);
  // For HostSwitchedEvent: the backup host is in use exactly when the main host is not.
  void onHostSwitched(bool isMainHost) { setUsingBackupHost(!isMainHost); }

  bool isConnecting() const { return connecting_; }
  std::optional<QDateTime> lastCheckTime() const { return lastCheckTime_; }
  // After a login the next check must run even within the 720 s of the last one.
  void clearLastCheckTime() { lastCheckTime_.reset(); }

  // Never throws: every failure of the ping is logged.
  QCoro::Task<void> checkConnection(bool force = false);
  // The last check that ended found no server answering; false before any check ended.
  bool serverUnreachable() const { return serverUnreachable_; }

  // Fires the BackgroundTaskEvent of type connectServer with the given active flag.
  UpHook<void(bool active)> onCheckActive{"ServerConnectionMonitor::onCheckActive"};
  // Refreshes the server's scan status (the library store's refreshScanStatus).
  UpHook<QCoro::Task<void>()> refreshScanStatus{"ServerConnectionMonitor::refreshScanStatus"};
  // The clock; the local clock when not set.
  std::function<QDateTime()> clock;

 signals:
  void offlineModeChanged(bool on);
  void usingBackupHostChanged(bool on);

 private:
  QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
  bool checkedRecently() const;
  void setActive(bool active);

  ServerManager& manager_;
  bool offlineMode_ = false;
  bool usingBackupHost_ = false;
  bool connecting_ = false;
  bool serverUnreachable_ = false;
  std::optional<QDateTime> lastCheckTime_;
};

// False in offline mode; otherwise true when the network type is not none, or when the current
// server is on this machine or a local network (reachable without a default route).
bool isOnline();

}  // namespace lirafon
