#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

#include "playback/mpv_library.h"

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

// How the start-up learns whether libmpv is installed, and how it ends the process without it;
// the program's own by default, tests give theirs.
struct MediaLibraryGate {
  // Ends the event loop with status 1, once it runs.
  static void quitWithFailure();

  std::function<bool()> installed = mpvLibraryInstalled;
  std::function<void()> quit = quitWithFailure;
};

// The rest: first the check that libmpv is installed (it loads at the first play), before any
// window: without it the user is told how to install it (initMediaBinding), the failure is
// logged and the program ends with status 1. Then `startServices`, the root view, whose window
// is shown also when the sequence ended before it restored the window, and the sound path that
// the home page's first connection brings up.
QCoro::Task<> startApp(MediaLibraryGate gate = {});

// `initGlobalInfo` inside the start-up's guard: a failure is logged as "初始化全局信息失败: "
// followed by the error (its addresses masked), and the start-up goes on to the window. Never
// throws.
QCoro::Task<> startServices();

// Brings up the process-wide services in their start-up order: logs the version and build
// number, watches the connectivity, loads the settings, attaches the server registry with its
// hooks (a failure there is logged as "初始化音乐服务接口失败：" followed by the error, and the
// sequence goes on), opens the library database (a failure is logged and shown once as a
// warning, and the sequence goes on without it), restores the window frame, installs the
// lifecycle handler, shows the status items when the status-bar lyric is on, configures the
// shared HTTP client, prepares the storage folders, clears the cached-file paths of songs whose
// file is gone (with a database only) and logs "应用初始化完毕". A failure of the settings or a
// later step leaves it, and the later services stay unset.
QCoro::Task<> initGlobalInfo();

// The general HTTP client: connect timeout 3 s, and the request log interceptor.
void configureSharedHttpClient();

}  // namespace lirafon
