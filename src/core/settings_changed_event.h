#pragma once

namespace lirafon {

// Fired on `appEventBus` after a change of the loop setting, the cover style, battery-save
// mode, the lyric look or a gesture, so that open views read their settings again.
struct SettingsChangedEvent {};

}  // namespace lirafon
