#pragma once

#include "ui/now_playing/now_playing_services.h"

namespace lirafon {

class WindowShell;

// Puts the now-playing view into the shell's layer over the pages, with the player bar and the
// queue panel the openers build.
void installNowPlayingViews(WindowShell& shell, NowPlayingOpeners openers);

}  // namespace lirafon
