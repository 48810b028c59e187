#include "app/start_up.h"

#include <QCoreApplication>

#include <chrono>
#include <exception>
#include <memory>

#include "core/background_task_event.h"
#include "core/event_bus.h"
#include "core/logger.h"
#include "core/preferences_store.h"
#include "core/registry/host_switched_event.h"
#include "core/registry/server_registry.h"
#include "core/settings/app_settings.h"
#include "core/settings/custom_api_settings.h"
#include "core/settings/load_settings.h"
#include "core/settings/settings_savers.h"
#include "library/library_database.h"
#include "servers/connectivity_watcher.h"
#include "servers/general_http_client.h"
#include "servers/request_log_interceptor.h"
#include "servers/server_connection_monitor.h"
#include "servers/server_manager.h"

namespace lirafon {
namespace {

QString errorText(const std::exception& error) {
  return QString::fromStdString(error.what());
}

void logVersion() {
  logInfo(QStringLiteral("当前版本：") + QCoreApplication::applicationVersion() +
          QStringLiteral("，构建次数：") + QStringLiteral(LIRAFON_BUILD_NUMBER));
}

void watchConnectivity() {
  new ConnectivityWatcher(
      [](const QList<NetworkType>& types) { ServerManager::instance().onConnectivityChanged(types); },
      qApp);
}

void attachServers() {
  ServerRegistry& registry = *appSettings().serverRegistry();
  registry.onChanged = saveServerRegistry;
  ServerManager::instance().attachRegistry(registry);
  ServerManager::instance().onTokenExpired = [] { logWarning(QStringLiteral("Token过期或验证失败")); };
  registry.onHostSwitched = [](const HostSwitchedEvent& event) { appEventBus().fire(event); };
  ServerConnectionMonitor& monitor = ServerConnectionMonitor::instance();
  monitor.onCheckActive = [](bool active) {
    appEventBus().fire(BackgroundTaskEvent{.type = BackgroundTaskType::connectServer, .active = active});
  };
  appEventBus().subscribe<HostSwitchedEvent>(qApp, [](const HostSwitchedEvent& event) {
    ServerConnectionMonitor::instance().onHostSwitched(event.isMainHost);
  });
}

void attachServersLoggingFailure() {
  try {
    attachServers();
  } catch (const std::exception& error) {
    logError(QStringLiteral("初始化音乐服务接口失败：") + errorText(error));
  }
}

}  // namespace

QCoro::Task<> initGlobalInfo() {
  logVersion();
  watchConnectivity();
  auto loading = loadSettings();
  co_await loading;
  attachServersLoggingFailure();
  auto opening = openAppDatabase();
  std::unique_ptr<LibraryDatabase> database = co_await opening;
  setAppDatabase(std::move(database));
  configureSharedHttpClient();
  logInfo(QStringLiteral("应用初始化完毕"));
}

QCoro::Task<> startServices() {
  try {
    auto starting = initGlobalInfo();
    co_await starting;
  } catch (const std::exception& error) {
    logError(QStringLiteral("初始化全局信息失败: ") + errorText(error));
  }
}

QCoro::Task<> startApp() {
  openPreferencesStore();
  setupLogger();
  auto starting = startServices();
  co_await starting;
}

void configureSharedHttpClient() {
  generalHttpClient().setConnectTimeout(std::chrono::seconds(3));
  generalHttpClient().addInterceptor(std::make_shared<RequestLogInterceptor>(
      [] { return appSettings().customApiSettings().lyricUrl; }));
}

}  // namespace lirafon
