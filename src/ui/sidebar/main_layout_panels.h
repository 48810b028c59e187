#pragma once

#include <functional>

namespace lirafon {

class WindowShell;

// Places the sidebar (with the running background task at its bottom) and the window-bottom
// player bar into the shell's main layout, wired to the shell's navigator, side panel and
// notifiers and to the process's playback. The bar's heart runs `toggleFavourite`, the favourite
// toggle of the playing song.
void installMainLayoutPanels(WindowShell& shell, std::function<void()> toggleFavourite = {});

}  // namespace lirafon
