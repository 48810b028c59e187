#include "ui/now_playing/now_playing_views.h"

#include "app/notifiers/now_playing_visibility.h"
#include "app/window/window_shell.h"
#include "ui/now_playing/now_playing_layer.h"

namespace lirafon {

void installNowPlayingViews(WindowShell& shell, NowPlayingOpeners openers) {
  shell.setNowPlayingPage(
      new NowPlayingLayer(NowPlayingServices::ofProcess(shell.notifiers(), std::move(openers)), nowPlayingVisible()));
}

}  // namespace lirafon
