#pragma once

#include <QObject>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace lirafon {

// A typed broadcast: `publish` hands the value to every subscriber at once, in subscription
// order, on the publisher's thread (the event loop). A subscription ends when its context object
// is destroyed. A subscriber may publish, subscribe or destroy contexts while it is called: a
// subscription made during a publication first receives the next value.
template <typename T>
class BroadcastChannel {
 public:
  using Handler = std::function<void(const T&)>;

  BroadcastChannel() = default;
  BroadcastChannel(const BroadcastChannel&) = delete;
  BroadcastChannel& operator=(const BroadcastChannel&) = delete;

  void subscribe(QObject* context, Handler handler) {
    subscribers_.push_back({QPointer<QObject>(context), std::make_shared<const Handler>(std::move(handler))});
  }

  // Only the values of one alternative of a variant channel, e.g. on<PositionEvent>(...).
  template <typename Alternative, typename AlternativeHandler>
  void on(QObject* context, AlternativeHandler handler) {
    subscribe(context, [handler = std::move(handler)](const T& value) {
      if (const auto* alternative = std::get_if<Alternative>(&value)) {
        handler(*alternative);
      }
    });
  }

  void publish(const T& value) {
    ++depth_;
    // Indices, not iterators: a handler may subscribe, which grows the vector.
    const size_t count = subscribers_.size();
    for (size_t i = 0; i < count; ++i) {
      if (subscribers_[i].context) {
        // Held apart from the vector, which a subscribing handler may move.
        const std::shared_ptr<const Handler> handler = subscribers_[i].handler;
        (*handler)(value);
      }
    }
    if (--depth_ == 0) {
      dropEnded();
    }
  }

  size_t subscriberCount() const {
    return static_cast<size_t>(std::count_if(subscribers_.begin(), subscribers_.end(),
                                             [](const Subscriber& s) { return !s.context.isNull(); }));
  }

 private:
  struct Subscriber {
    QPointer<QObject> context;
    std::shared_ptr<const Handler> handler;
  };

  void dropEnded() {
    std::erase_if(subscribers_, [](const Subscriber& s) { return s.context.isNull(); });
  }

  std::vector<Subscriber> subscribers_;
  int depth_ = 0;
};

}  // namespace lirafon
