#include "app/app_lifecycle.h"

#include <QGuiApplication>

#include "app/window/main_window.h"
#include "app/window/root_app.h"
#include "app/window_away_watch.h"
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

QString onLifecycleMessage(const QString& state, bool backFromHidden) {
  logDebug(QStringLiteral("应用生命周期：") + state);
  inBackground() = state == kLifecycleSuspended || state == kLifecycleInactive;
  appEventBus().fire(AppLifecycleEvent{state, backFromHidden});
  return state;
}

bool isInBackground() {
  return inBackground();
}

void installLifecycleHandler() {
  WindowAwayWatch* watch = nullptr;
  if (RootApp* root = rootApp()) {
    watch = new WindowAwayWatch(root->window(), [] { onLifecycleMessage(kLifecycleResumed, true); }, qApp);
  }
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp, [watch](Qt::ApplicationState state) {
    const bool back = state == Qt::ApplicationActive && watch && watch->takeAway();
    onLifecycleMessage(lifecycleStateText(state), back);
  });
}

}  // namespace lirafon
