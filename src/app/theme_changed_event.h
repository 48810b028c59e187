#pragma once

namespace lirafon {

// Fired on `appEventBus` 500 ms after the theme changed, when the new theme is in place.
struct ThemeChangedEvent {};

}  // namespace lirafon
