#pragma once

namespace lirafon {

class WindowShell;

// Puts the now-playing view into the shell's layer over the pages, with its player bar wired
// like the window-bottom one.
void installNowPlayingViews(WindowShell& shell);

}  // namespace lirafon
