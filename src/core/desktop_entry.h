#pragma once

namespace lirafon {

// The name of the desktop entry that is installed with the program (`lirafon.desktop`, beside
// the icon of the same name): the windows and the media session name it, so that the desktop
// shows them with the program's name and icon.
inline constexpr char kDesktopEntryName[] = "lirafon";

}  // namespace lirafon
