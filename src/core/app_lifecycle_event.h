#pragma once

#include <QString>

namespace lirafon {

// The application's lifecycle state, fired on `appEventBus` with the state's text exactly as
// the shell names it: "AppLifecycleState.resumed", "AppLifecycleState.inactive",
// "AppLifecycleState.hidden" or "AppLifecycleState.paused". Listeners compare the text.
//
// A desktop resumes the program on every activation (every focus change); `backFromHidden`
// marks the resumed that follows the main window being minimised or hidden, the one return
// after which what the screens show may be stale.
struct AppLifecycleEvent {
  QString state;
  bool backFromHidden = false;
};

inline const QString kLifecycleResumed = QStringLiteral("AppLifecycleState.resumed");
inline const QString kLifecycleInactive = QStringLiteral("AppLifecycleState.inactive");
inline const QString kLifecycleHidden = QStringLiteral("AppLifecycleState.hidden");
inline const QString kLifecycleSuspended = QStringLiteral("AppLifecycleState.paused");

}  // namespace lirafon
