#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "playback/clock.h"

namespace lirafon {

// Runs its action once after a burst of pulls: every pull cancels a pending run and schedules
// the action `delay` later.
class Debounce {
 public:
  Debounce(std::chrono::milliseconds delay, std::function<void()> action, Clock& clock = systemClock());

  void pull();
  // Drops a pending run.
  void cancel() { timer_.reset(); }
  bool pending() const { return static_cast<bool>(timer_); }

 private:
  void fire();

  std::chrono::milliseconds delay_;
  std::function<void()> action_;
  Clock& clock_;
  std::unique_ptr<ClockTimer> timer_;
};

}  // namespace lirafon
