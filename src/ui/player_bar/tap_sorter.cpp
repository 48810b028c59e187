#include "ui/player_bar/tap_sorter.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <utility>

namespace lirafon {

TapSorter::TapSorter(std::function<bool()> doubleTapOn, std::function<void()> onDoubleTap, QObject* parent)
    : QObject(parent), doubleTapOn_(std::move(doubleTapOn)), onDoubleTap_(std::move(onDoubleTap)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &TapSorter::onTimeout);
}

void TapSorter::tap(std::function<void()> onSingleTap) {
  if (timer_.isActive()) {
    timer_.stop();
    pending_ = {};
    onDoubleTap_();
    return;
  }
  if (!doubleTapOn_()) {
    onSingleTap();
    return;
  }
  pending_ = std::move(onSingleTap);
  timer_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void TapSorter::onTimeout() {
  if (std::function<void()> action = std::exchange(pending_, {})) {
    action();
  }
}

}  // namespace lirafon
