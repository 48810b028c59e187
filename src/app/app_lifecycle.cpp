#include "app/app_lifecycle.h"

#include <QGuiApplication>

#include "core/app_lifecycle_event.h"
#include "core/event_bus.h"
#include "core/logger.h"

namespace lirafon {
namespace {

bool& inBackground() {
  static bool flag = false;
  return flag;
}

}  // namespace

QString lifecycleStateText(Qt::ApplicationState state) {
  switch (state) {
    case Qt::ApplicationActive:
      return kLifecycleResumed;
    case Qt::ApplicationInactive:
      return kLifecycleInactive;
    case Qt::ApplicationHidden:
      return kLifecycleHidden;
    case Qt::ApplicationSuspended:
      return kLifecycleSuspended;
  }
  return kLifecycleInactive;
}

QString onLifecycleMessage(const QString& state) {
  logDebug(QStringLiteral("应用生命周期：") + state);
  inBackground() = state == kLifecycleSuspended || state == kLifecycleInactive;
  appEventBus().fire(AppLifecycleEvent{state});
  return state;
}

bool isInBackground() {
  return inBackground();
}

void installLifecycleHandler() {
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp,
                   [](Qt::ApplicationState state) { onLifecycleMessage(lifecycleStateText(state)); });
}

}  // namespace lirafon
