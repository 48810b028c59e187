#include "app/window_away_watch.h"

#include <QEvent>
#include <QGuiApplication>

#include <utility>

namespace lirafon {

WindowAwayWatch::WindowAwayWatch(QWidget& window, std::function<void()> cameBack, QObject* parent)
    : QObject(parent), window_(&window), cameBack_(std::move(cameBack)) {
  window.installEventFilter(this);
}

bool WindowAwayWatch::takeAway() {
  return std::exchange(away_, false);
}

bool WindowAwayWatch::isAway() const {
  return !window_ || !window_->isVisible() || window_->isMinimized();
}

bool WindowAwayWatch::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == window_ && (type == QEvent::Hide || type == QEvent::Show || type == QEvent::WindowStateChange)) {
    if (isAway()) {
      away_ = true;
    } else if (away_ && QGuiApplication::applicationState() == Qt::ApplicationActive && cameBack_) {
      away_ = false;
      cameBack_();
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace lirafon
