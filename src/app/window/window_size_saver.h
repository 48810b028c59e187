#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace lirafon {

// Saves the window's size once a burst of resizes has ended: each resize restarts the wait,
// and the size is read when it runs out. At most one save is pending.
class WindowSizeSaver : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kDelay{500};

  explicit WindowSizeSaver(QWidget& window, std::chrono::milliseconds delay = kDelay);

  void onResize();
  bool isPending() const { return timer_.isActive(); }

 signals:
  void saved(QSize size);

 private:
  void save();

  QPointer<QWidget> window_;
  QTimer timer_;
};

// Stores the window's size in the window frame settings, saves the group and logs it.
void saveWindowSize(const QSize& size);

}  // namespace lirafon
