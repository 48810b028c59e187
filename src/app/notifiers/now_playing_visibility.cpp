/*
 * Makes one shared flag on first use and never deletes it, so its destructor does not run at exit.
 */
#include "app/notifiers/now_playing_visibility.h"

namespace lirafon {

NowPlayingVisibility& nowPlayingVisible() {
  static auto* flag = new NowPlayingVisibility;
  return *flag;
}

void showNowPlaying() {
  nowPlayingVisible().setValue(true);
}

void hideNowPlaying() {
  nowPlayingVisible().setValue(false);
}

}  // namespace lirafon
