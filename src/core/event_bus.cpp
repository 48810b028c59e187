#include "core/event_bus.h"

#include <QMetaObject>

#include <algorithm>

namespace lirafon {

void EventBus::post(std::type_index type, std::shared_ptr<const void> event) {
  // Queued even on the bus's own thread, so no subscriber runs inside `fire`.
  QMetaObject::invokeMethod(
      this, [this, type, event = std::move(event)] { deliver(type, event.get()); }, Qt::QueuedConnection);
}

void EventBus::add(std::type_index type, QObject* context, std::function<void(const void*)> deliver) {
  Q_ASSERT(context != nullptr);
  const quint64 id = nextId_++;
  subscriptions_[type].push_back({id, context, std::move(deliver)});
  connect(context, &QObject::destroyed, this, [this, id] { drop(id); });
}

void EventBus::deliver(std::type_index type, const void* event) {
  const auto found = subscriptions_.find(type);
  if (found == subscriptions_.end()) {
    return;
  }
  // A handler may subscribe or end subscriptions: walk a snapshot, skip the ended ones.
  const std::vector<Subscription> snapshot = found->second;
  for (const Subscription& subscription : snapshot) {
    if (subscription.context.isNull()) {
      continue;
    }
    const auto& current = subscriptions_[type];
    const bool active = std::any_of(current.begin(), current.end(),
                                    [&](const Subscription& s) { return s.id == subscription.id; });
    if (active) {
      subscription.deliver(event);
    }
  }
}

void EventBus::drop(quint64 id) {
  for (auto& [type, list] : subscriptions_) {
    std::erase_if(list, [id](const Subscription& s) { return s.id == id; });
  }
}

EventBus& appEventBus() {
  // Never destroyed: subscribers' contexts may outlive static destruction order.
  static auto* bus = new EventBus;
  return *bus;
}

}  // namespace lirafon
