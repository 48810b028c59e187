#pragma once

#include <functional>

namespace lirafon {

class WindowShell;

// Puts the now-playing view into the shell's layer over the pages, with its player bar wired
// like the window-bottom one (`toggleFavourite` for its heart).
void installNowPlayingViews(WindowShell& shell, std::function<void()> toggleFavourite);

}  // namespace lirafon
