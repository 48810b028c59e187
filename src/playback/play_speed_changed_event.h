#pragma once

namespace lirafon {

// Fired on `appEventBus` when libmpv reports the local player's new rate (1.0 = normal), so
// the media session announces it.
struct PlaySpeedChangedEvent {
  double speed = 1.0;
};

}  // namespace lirafon
