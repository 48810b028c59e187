#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace lirafon {

// The main window's process once the application object exists and the views registered their
// pages: quits on SIGTERM and SIGINT (closing to the tray does not), runs `beginMainWindow` and
// the event loop, and ends the root view and writes pending settings and
// log entries before the application object goes. Returns the loop's exit status.
int runMainWindow();

// What the main window's process runs before its event loop: names the application, then
// `prepareProcess` and `startApp`, whose task it returns (the road tests run it too).
QCoro::Task<> beginMainWindow();

// The first steps of the main window's process, run once the application object exists and
// its name and version are set, in this order: open the preferences store, set up the logger,
// install the error hook and the toolkit's own texts in the program's language. The desktop
// has no window material or window-manager plug-in to set up: the theme's palette and the main
// window's own frame handling stand in.
void prepareProcess();

// The rest: `startServices`, then the root view, whose window is shown also when the sequence
// ended before it restored the window, then the check that libmpv is installed (it loads at the
// first play) and the sound path that the home page's first connection brings up. Without
// libmpv the install hint is printed, the failure logged and the program ends with status 1.
QCoro::Task<> startApp();

// `initGlobalInfo` inside the start-up's guard: a failure is logged as "初始化全局信息失败: "
// followed by the error (its addresses masked), and the start-up goes on to the window. Never
// throws.
QCoro::Task<> startServices();

// Brings up the process-wide services in their start-up order: logs the version and build
// number, watches the connectivity, loads the settings, attaches the server registry with its
// hooks (a failure there is logged as "初始化音乐服务接口失败：" followed by the error, and the
// sequence goes on), opens the library database (a failure also shows a warning), restores
// the window frame, installs the lifecycle handler, shows the status items when the
// status-bar lyric is on, configures the shared HTTP client, prepares the storage folders and
// logs "应用初始化完毕". Any failure other than the server step's leaves it, and the later
// services stay unset.
QCoro::Task<> initGlobalInfo();

// The general HTTP client: connect timeout 3 s, and the request log interceptor.
void configureSharedHttpClient();

}  // namespace lirafon
