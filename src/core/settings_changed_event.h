#pragma once

namespace lirafon {

// Fired on `appEventBus` after a change of the loop setting, the cover style, battery-save
// mode or the lyric look, so that open views read their settings again.
struct SettingsChangedEvent {};

}  // namespace lirafon
