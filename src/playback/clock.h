#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

namespace lirafon {

// A timer started by a Clock; destroying it stops it.
class ClockTimer {
 public:
  virtual ~ClockTimer() = default;
};

// The time and the timers of playback's throttles, debounces and periodic checks. The program
// uses the system clock; tests drive a clock of their own, so no test waits for real time.
class Clock {
 public:
  virtual ~Clock() = default;

  virtual QDateTime now() const = 0;
  // Runs `action` on the event loop once `interval` has passed, and then every `interval` again
  // when `repeating`, until the returned timer is destroyed.
  virtual std::unique_ptr<ClockTimer> start(std::chrono::milliseconds interval, bool repeating,
                                            std::function<void()> action) = 0;
};

// Local time and Qt timers.
Clock& systemClock();

}  // namespace lirafon
