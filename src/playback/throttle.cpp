#include "playback/throttle.h"

namespace lirafon {

Throttle::Throttle(std::chrono::milliseconds window, Clock& clock) : length_(window), clock_(clock) {}

bool Throttle::run(const std::function<void()>& action) {
  if (busy()) {
    return false;
  }
  window_ = clock_.start(length_, false, [this] { window_.reset(); });
  action();
  return true;
}

}  // namespace lirafon
