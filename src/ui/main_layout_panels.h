#pragma once

namespace lirafon {

class PlayerControlBar;
class SidePanelNotifier;
class WindowShell;

// Places the sidebar (with the running background task at its bottom) and the window-bottom
// player bar into the shell's main layout, wired to the shell's navigator, side panel and
// notifiers and to the process's playback.
void installMainLayoutPanels(WindowShell& shell);

// A player control bar wired like the window-bottom one: at the window's bottom (with the
// selection toolbar's slot) or for the bottom of the now-playing view.
PlayerControlBar* buildPlayerBar(WindowShell& shell, bool atWindowBottom);
// The play queue in the side panel.
void openPlayQueuePanel(SidePanelNotifier& panel);

}  // namespace lirafon
