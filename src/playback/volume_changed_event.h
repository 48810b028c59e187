#pragma once

namespace lirafon {

// Fired on `appEventBus` after the volume or a replay-gain setting was saved: every player
// applies its output volume again at once.
struct VolumeChangedEvent {};

}  // namespace lirafon
