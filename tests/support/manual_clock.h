#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include "playback/clock.h"

namespace lirafon::testing {

// A clock that moves only when a test advances it; timers fire on `advance`, in the order of
// their due times (equal times in the order they were started).
class ManualClock : public Clock {
 public:
  explicit ManualClock(QDateTime start = QDateTime(QDate(2024, 5, 1), QTime(20, 0)));
  ~ManualClock() override;

  QDateTime now() const override { return now_; }
  std::unique_ptr<ClockTimer> start(std::chrono::milliseconds interval, bool repeating,
                                    std::function<void()> action) override;

  // Moves the time forward by `step`, firing every timer that falls due on the way at its time.
  void advance(std::chrono::milliseconds step);
  size_t activeTimers() const { return timers_.size(); }

 private:
  struct Timer {
    qint64 due;  // ms since start
    std::chrono::milliseconds interval;
    bool repeating;
    std::function<void()> action;
  };
  class Handle;

  void cancel(quint64 id) { timers_.erase(id); }

  QDateTime start_;
  QDateTime now_;
  std::map<quint64, Timer> timers_;
  quint64 nextId_ = 1;
  // Handles may outlive the clock (a test's clock is declared after the objects it serves).
  std::shared_ptr<ManualClock*> self_;
};

}  // namespace lirafon::testing
