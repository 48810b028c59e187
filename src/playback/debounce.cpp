#include "playback/debounce.h"

namespace lirafon {

Debounce::Debounce(std::chrono::milliseconds delay, std::function<void()> action, Clock& clock)
    : delay_(delay), action_(std::move(action)), clock_(clock) {}

void Debounce::pull() {
  timer_ = clock_.start(delay_, false, [this] { fire(); });
}

void Debounce::fire() {
  // Cleared first, so the action may pull again.
  timer_.reset();
  action_();
}

}  // namespace lirafon
