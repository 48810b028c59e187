#pragma once

namespace lirafon {

class WindowShell;

// Places the sidebar (with the running background task at its bottom) and the window-bottom
// player bar into the shell's main layout, wired to the shell's navigator, side panel and
// notifiers and to the process's playback.
void installMainLayoutPanels(WindowShell& shell);

}  // namespace lirafon
