#include "ui/now_playing/now_playing_views.h"

#include "app/notifiers/now_playing_visibility.h"
#include "app/window/window_shell.h"
#include "ui/now_playing/now_playing_layer.h"
#include "ui/player_bar/player_control_bar.h"
#include "ui/sidebar/main_layout_panels.h"

namespace lirafon {

void installNowPlayingViews(WindowShell& shell) {
  auto buildBar = [&shell]() -> QWidget* { return buildPlayerBar(shell, false); };
  shell.setNowPlayingPage(
      new NowPlayingLayer(NowPlayingServices::ofProcess(shell.notifiers(), std::move(buildBar)), nowPlayingVisible()));
}

}  // namespace lirafon
