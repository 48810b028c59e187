#pragma once

#include <QObject>

#include <optional>

#include "app/routes/route_match.h"

namespace lirafon {

struct RouteChangedEvent;

// The settings of the page on top of the navigator, for the sidebar's selection: none until
// the first step. A push takes the pushed page, a pop the page below it; a pop without one, a
// removal and a replacement keep what it held. `changed` after every step, also when the held
// settings stayed.
class RouteChangeListenerModel : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Follows the navigator's steps on `appEventBus` for as long as the model lives.
  void init();
  void onRouteChanged(const RouteChangedEvent& event);

  const std::optional<RouteSettings>& settings() const { return settings_; }

 signals:
  void changed();

 private:
  std::optional<RouteSettings> settings_;
};

}  // namespace lirafon
