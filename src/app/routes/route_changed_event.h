#pragma once

#include <optional>

#include "app/routes/route_match.h"
#include "core/enums.h"

namespace lirafon {

// One step of the page navigator, fired on `appEventBus`: the route pushed, popped or
// removed, or the new route of a replacement, and the route below it (or the replaced one).
struct RouteChangedEvent {
  RouteChangedType type = RouteChangedType::didPush;
  RouteSettings route;
  std::optional<RouteSettings> previousRoute;
};

}  // namespace lirafon
