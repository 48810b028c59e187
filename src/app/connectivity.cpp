#include "app/connectivity.h"

#include <QCoreApplication>

#include "core/app_lifecycle_event.h"
#include "core/event_bus.h"
#include "core/registry/host_switched_event.h"
#include "core/settings/app_settings.h"
#include "core/settings/transform_settings.h"
#include "servers/connectivity_watcher.h"
#include "servers/server_connection_monitor.h"
#include "servers/server_manager.h"

namespace lirafon {

void watchConnectivity() {
  new ConnectivityWatcher(
      [](const QList<NetworkType>& types) { ServerManager::instance().onConnectivityChanged(types); }, qApp);
}

void followLifecycleAndHostSwitches(ServerConnectionMonitor& monitor) {
  appEventBus().subscribe<AppLifecycleEvent>(&monitor, [&monitor](const AppLifecycleEvent& event) {
    if (event.state == kLifecycleResumed) {
      monitor.checkConnection();
    }
  });
  appEventBus().subscribe<HostSwitchedEvent>(&monitor, [&monitor](const HostSwitchedEvent& event) {
    monitor.onHostSwitched(event.isMainHost);
  });
}

void applyStoredOfflineMode(ServerConnectionMonitor& monitor) {
  monitor.setOfflineMode(appSettings().transformSettings().forceOfflineMode);
}

}  // namespace lirafon
