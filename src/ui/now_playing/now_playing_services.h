#pragma once

#include <QWidget>

#include <functional>

#include "ui/now_playing/now_playing_actions.h"
#include "ui/now_playing/now_playing_seek_bar.h"
#include "ui/now_playing/song_lists_loader.h"

namespace lirafon {

class AppNotifiers;
class FlagNotifier;
class LayoutNotifier;
class PlaybackInfoNotifier;
class ScreenPlayback;

// What the now-playing forms show that other screens build; the view set-up fills it.
struct NowPlayingOpeners {
  // The player control bar for the bottom of the overlay (not at the window's bottom).
  std::function<QWidget*()> buildPlayerBar;
  // The play queue in the side panel.
  std::function<void()> openQueuePanel;
};

// Everything the now-playing forms take from the program: playback, the app-wide notifiers they
// follow, the actions of their buttons, the sources of the recommend lists, the queue panel, the
// keep-screen-awake lock and the player bar of the overlay. `ofProcess` wires the window's own,
// with the player bar and the queue panel that the openers build.
struct NowPlayingServices {
  ScreenPlayback* playback = nullptr;
  PlaybackInfoNotifier* info = nullptr;
  FlagNotifier* playing = nullptr;
  LayoutNotifier* layout = nullptr;
  NowPlayingActions actions;
  SongListsLoader::Sources recommendSources;
  NowPlayingSeekBar::Hooks seekBar;
  std::function<void()> openQueuePanel;
  std::function<void(bool)> keepScreenAwake;
  // The player control bar for the bottom of the overlay (not at the window's bottom).
  std::function<QWidget*()> buildPlayerBar;
  // The seed colour of the dark theme the overlay's player bar lies in.
  std::function<QColor()> seedColour;

  static NowPlayingServices ofProcess(AppNotifiers& notifiers, NowPlayingOpeners openers);
};

}  // namespace lirafon
