#pragma once

#include <QString>

namespace lirafon {

// A change of the application's lifecycle state, fired by the shell on `appEventBus`.
struct AppLifecycleEvent {
  // For instance "AppLifecycleState.resumed".
  QString state;
};

}  // namespace lirafon
