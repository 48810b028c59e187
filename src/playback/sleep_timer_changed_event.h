#pragma once

namespace lirafon {

// Fired on `appEventBus` when the sleep timer starts, on its announcing ticks, when it is
// cancelled and when it stops playback; listeners redraw the remaining time.
struct SleepTimerChangedEvent {};

}  // namespace lirafon
