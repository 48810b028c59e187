#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "playback/clock.h"

namespace lirafon {

// A leading-edge throttle: an accepted call runs its action at once (without waiting for what
// the action starts) and makes the throttle busy for the window; calls while busy are dropped.
class Throttle {
 public:
  explicit Throttle(std::chrono::milliseconds window, Clock& clock = systemClock());

  // False when the call was dropped.
  bool run(const std::function<void()>& action);
  bool busy() const { return static_cast<bool>(window_); }

 private:
  std::chrono::milliseconds length_;
  Clock& clock_;
  std::unique_ptr<ClockTimer> window_;
};

}  // namespace lirafon
