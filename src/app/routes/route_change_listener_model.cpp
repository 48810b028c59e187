/*
 * Keeps a copy of the route settings taken from push and pop events, and signals after each event.
 */
#include "app/routes/route_change_listener_model.h"

#include "app/routes/route_changed_event.h"
#include "core/event_bus.h"

namespace lirafon {

void RouteChangeListenerModel::init() {
  appEventBus().subscribe<RouteChangedEvent>(this, [this](const RouteChangedEvent& event) { onRouteChanged(event); });
}

void RouteChangeListenerModel::onRouteChanged(const RouteChangedEvent& event) {
  if (event.type == RouteChangedType::didPush) {
    settings_ = event.route;
  } else if (event.type == RouteChangedType::didPop && event.previousRoute) {
    // On a pop, previousRoute is the uncovered page and route the one that left.
    settings_ = event.previousRoute;
  }
  emit changed();
}

}  // namespace lirafon
