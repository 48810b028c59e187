#include <QApplication>
#include <QMainWindow>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoro/QCoroTask>

#include "core/background_task_event.h"
#include "core/event_bus.h"
#include "core/logger.h"
#include "core/preferences_store.h"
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

namespace {

int quitSignalSockets[2] = {-1, -1};

void onQuitSignal(int) {
  const char byte = 1;
  if (::write(quitSignalSockets[1], &byte, 1) < 0) {
    // Nothing more can be done safely inside a signal handler.
  }
}

// SIGTERM and SIGINT end the event loop the normal way, so pending settings and log entries
// are still written. The handler only wakes the loop through a socket.
void quitOnSignals(QApplication& app) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, quitSignalSockets) != 0) {
    return;
  }
  auto* notifier = new QSocketNotifier(quitSignalSockets[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
    char byte = 0;
    if (::read(quitSignalSockets[0], &byte, 1) >= 0) {
      QApplication::quit();
    }
  });
  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

void attachServers() {
  using namespace lirafon;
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

void configureSharedHttpClient() {
  using namespace lirafon;
  generalHttpClient().setConnectTimeout(std::chrono::seconds(3));
  generalHttpClient().addInterceptor(std::make_shared<RequestLogInterceptor>(
      [] { return appSettings().customApiSettings().lyricUrl; }));
}

// Brings up the process-wide services in their start-up order. The window is shown whether or
// not this succeeds; a failed step leaves the later services unset.
QCoro::Task<> initGlobalInfo() {
  using namespace lirafon;
  logInfo(QStringLiteral("当前版本：") + QApplication::applicationVersion() +
          QStringLiteral("，构建次数：") + QStringLiteral(LIRAFON_BUILD_NUMBER));
  new ConnectivityWatcher(
      [](const QList<NetworkType>& types) { ServerManager::instance().onConnectivityChanged(types); },
      qApp);
  co_await loadSettings();
  try {
    attachServers();
  } catch (const std::exception& error) {
    logError(QStringLiteral("初始化音乐服务接口失败：") + QString::fromStdString(error.what()));
  }
  auto opening = openAppDatabase();
  setAppDatabase(co_await opening);
  configureSharedHttpClient();
  logInfo(QStringLiteral("应用初始化完毕"));
}

QCoro::Task<> startServices() {
  try {
    co_await initGlobalInfo();
  } catch (const std::exception& error) {
    lirafon::logError(QStringLiteral("初始化全局信息失败: ") + QString::fromStdString(error.what()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Lirafon");
  QApplication::setApplicationVersion(LIRAFON_VERSION);
  quitOnSignals(app);

  lirafon::openPreferencesStore();
  lirafon::setupLogger();
  startServices();

  QMainWindow window;
  window.setWindowTitle("Lirafon");
  window.setMinimumSize(1000, 600);
  window.resize(1000, 600);
  window.show();

  const int status = QApplication::exec();
  lirafon::preferencesStore().sync();
  lirafon::flushLogs();
  return status;
}
