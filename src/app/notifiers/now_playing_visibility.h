#pragma once

#include "app/notifiers/flag_notifier.h"

namespace lirafon {

// The process-wide flag that shows the now-playing page over the main layout.
class NowPlayingVisibility : public FlagNotifier {
  Q_OBJECT

 public:
  using FlagNotifier::FlagNotifier;
};

NowPlayingVisibility& nowPlayingVisible();
void showNowPlaying();
void hideNowPlaying();

}  // namespace lirafon
