#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace lirafon {

// A typed broadcast stream. Events are plain structs owned by the subsystem that fires them.
// A fired event reaches the subscribers of its type later on the event loop (never inside
// `fire`), in subscription order; a subscription ends when its context object is destroyed.
// `fire` may be called from any thread; `subscribe` only from the bus's thread.
class EventBus : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  template <typename E>
  void fire(E event) {
    post(typeid(E), std::make_shared<const E>(std::move(event)));
  }

  template <typename E, typename Handler>
  void subscribe(QObject* context, Handler handler) {
    add(typeid(E), context, [handler = std::move(handler)](const void* event) mutable {
      handler(*static_cast<const E*>(event));
    });
  }

 private:
  struct Subscription {
    quint64 id;
    QPointer<QObject> context;
    std::function<void(const void*)> deliver;
  };

  void post(std::type_index type, std::shared_ptr<const void> event);
  void add(std::type_index type, QObject* context, std::function<void(const void*)> deliver);
  void deliver(std::type_index type, const void* event);
  void drop(quint64 id);

  std::unordered_map<std::type_index, std::vector<Subscription>> subscriptions_;
  quint64 nextId_ = 1;
};

// The process-wide bus, created on first use (on the UI thread).
EventBus& appEventBus();

}  // namespace lirafon
