#include "app/notifiers/now_playing_visibility.h"

namespace lirafon {

void NowPlayingVisibility::setVisible(bool visible) {
  if (visible != visible_) {
    visible_ = visible;
    emit changed();
  }
}

NowPlayingVisibility& nowPlayingVisible() {
  static auto* flag = new NowPlayingVisibility;
  return *flag;
}

void showNowPlaying() {
  nowPlayingVisible().setVisible(true);
}

void hideNowPlaying() {
  nowPlayingVisible().setVisible(false);
}

}  // namespace lirafon
