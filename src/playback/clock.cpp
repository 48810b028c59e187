#include "playback/clock.h"

#include <QCoreApplication>
#include <QTimer>

namespace lirafon {

namespace {

// Owners often drop a timer from inside its own action (a debounce that ran, a timer that
// cancels itself), so the QTimer is only stopped there and deleted once its signal is over.
class QtClockTimer : public ClockTimer {
 public:
  QtClockTimer(std::chrono::milliseconds interval, bool repeating, std::function<void()> action)
      : timer_(new QTimer) {
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setSingleShot(!repeating);
    QObject::connect(timer_, &QTimer::timeout, std::move(action));
    timer_->start(interval);
  }
  ~QtClockTimer() override {
    timer_->stop();
    timer_->disconnect();
    // While the application object goes, no event loop is left to run a later deletion.
    if (QCoreApplication::closingDown() || QCoreApplication::instance() == nullptr) {
      delete timer_;
    } else {
      timer_->deleteLater();
    }
  }
  QtClockTimer(const QtClockTimer&) = delete;
  QtClockTimer& operator=(const QtClockTimer&) = delete;

 private:
  QTimer* timer_;
};

class SystemClock : public Clock {
 public:
  QDateTime now() const override { return QDateTime::currentDateTime(); }

  std::unique_ptr<ClockTimer> start(std::chrono::milliseconds interval, bool repeating,
                                    std::function<void()> action) override {
    return std::make_unique<QtClockTimer>(interval, repeating, std::move(action));
  }
};

}  // namespace

Clock& systemClock() {
  static SystemClock clock;
  return clock;
}

}  // namespace lirafon
