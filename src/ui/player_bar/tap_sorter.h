#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace lirafon {

// Tells a double tap from a single one on a part of the player bar. While the part's double
// tap is off, every tap does the part's own action at once. While it is on, a tap waits for the
// double-click interval: a second tap within it does the double tap's action alone, and
// without one the first tap's own action follows.
class TapSorter : public QObject {
  Q_OBJECT

 public:
  TapSorter(std::function<bool()> doubleTapOn, std::function<void()> onDoubleTap, QObject* parent = nullptr);

  // A tap; `onSingleTap` is what a tap alone does there.
  void tap(std::function<void()> onSingleTap);

 private:
  void onTimeout();

  std::function<bool()> doubleTapOn_;
  std::function<void()> onDoubleTap_;
  std::function<void()> pending_;
  QTimer timer_;
};

}  // namespace lirafon
