#pragma once

namespace lirafon {

// The desktop lyrics were switched on or off (the menu bar, the tray), fired on `appEventBus`
// once the choice is stored; a page that shows their settings follows it.
struct DesktopLyricSwitchedEvent {
  bool on = false;
};

}  // namespace lirafon
