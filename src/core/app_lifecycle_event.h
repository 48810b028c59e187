#pragma once

#include <QString>

namespace lirafon {

// The application's lifecycle state, fired on `appEventBus` with the state's text exactly as
// the shell names it: "AppLifecycleState.resumed", "AppLifecycleState.inactive",
// "AppLifecycleState.hidden" or "AppLifecycleState.paused". Listeners compare the text.
struct AppLifecycleEvent {
  QString state;
};

inline const QString kLifecycleResumed = QStringLiteral("AppLifecycleState.resumed");
inline const QString kLifecycleInactive = QStringLiteral("AppLifecycleState.inactive");
inline const QString kLifecycleHidden = QStringLiteral("AppLifecycleState.hidden");
inline const QString kLifecycleSuspended = QStringLiteral("AppLifecycleState.paused");

}  // namespace lirafon
