#include "support/manual_clock.h"

namespace lirafon::testing {

class ManualClock::Handle : public ClockTimer {
 public:
  Handle(std::weak_ptr<ManualClock*> clock, quint64 id) : clock_(std::move(clock)), id_(id) {}
  ~Handle() override {
    if (const std::shared_ptr<ManualClock*> clock = clock_.lock()) {
      (*clock)->cancel(id_);
    }
  }

 private:
  std::weak_ptr<ManualClock*> clock_;
  quint64 id_;
};

ManualClock::ManualClock(QDateTime start)
    : start_(start), now_(start), self_(std::make_shared<ManualClock*>(this)) {}

ManualClock::~ManualClock() = default;

std::unique_ptr<ClockTimer> ManualClock::start(std::chrono::milliseconds interval, bool repeating,
                                               std::function<void()> action) {
  const quint64 id = nextId_++;
  timers_[id] = {start_.msecsTo(now_) + interval.count(), interval, repeating, std::move(action)};
  return std::make_unique<Handle>(self_, id);
}

void ManualClock::advance(std::chrono::milliseconds step) {
  const qint64 target = start_.msecsTo(now_) + step.count();
  while (true) {
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.due <= target && (next == timers_.end() || it->second.due < next->second.due)) {
        next = it;
      }
    }
    if (next == timers_.end()) {
      break;
    }
    now_ = start_.addMSecs(next->second.due);
    // A copy: the action may cancel or restart its own timer.
    const std::function<void()> action = next->second.action;
    if (next->second.repeating) {
      next->second.due += next->second.interval.count();
    } else {
      timers_.erase(next);
    }
    action();
  }
  now_ = start_.addMSecs(target);
}

}  // namespace lirafon::testing
