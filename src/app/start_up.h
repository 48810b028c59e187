#pragma once

#include <QCoro/QCoroTask>

namespace lirafon {

// The start-up of the main window's process up to the window, run once the application object
// exists and its name and version are set: opens the preferences store, sets up the logger,
// then runs `startServices`. Never throws. The window is shown whether or not it succeeds, so
// main does not wait for it.
QCoro::Task<> startApp();

// `initGlobalInfo` inside the start-up's guard: a failure is logged as "初始化全局信息失败: "
// followed by the error, and the start-up goes on to the window. Never throws.
QCoro::Task<> startServices();

// Brings up the process-wide services in their start-up order: logs the version and build
// number, watches the connectivity, loads the settings, attaches the server registry with its
// hooks (a failure there is logged as "初始化音乐服务接口失败：" followed by the error, and the
// sequence goes on), opens the library database, configures the shared HTTP client and logs
// "应用初始化完毕". Any other failure leaves it, and the later services stay unset.
QCoro::Task<> initGlobalInfo();

// The general HTTP client: connect timeout 3 s, and the request log interceptor.
void configureSharedHttpClient();

}  // namespace lirafon
