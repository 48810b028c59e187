#include "app/notifiers/is_playing_notifier.h"

namespace lirafon {

void IsPlayingNotifier::setPlaying(bool playing) {
  if (playing != playing_) {
    playing_ = playing;
    emit changed();
  }
}

}  // namespace lirafon
