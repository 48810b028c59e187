#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

#include "playback/clock.h"
#include "playback/debounce.h"

namespace lirafon {

class PlaybackController;

// Keeps what a restart needs to resume: the queue's song order in local_song, the position
// (and long-audio progress) of the current song, and the queue itself under "last_playlist".
// Requests (every change of the playing flag, every 30 s mark of playing) are debounced by 1 s,
// and the application's quit saves once more; a save never overlaps another: a request during a
// save runs once more after it.
class PlaybackStateSaver : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kDebounce{1};
  // A longer queue stores no order, so that the save stays one quick batch.
  static constexpr qsizetype kMaxOrderedSongs = 2000;

  // Follows the playing flag on the controller's `playerEvents`.
  explicit PlaybackStateSaver(PlaybackController& controller, Clock& clock = systemClock());

  void requestSave() { debounce_.pull(); }
  bool savePending() const { return debounce_.pending(); }
  bool saving() const { return saving_; }

  // Runs the save now (or once more after the running one). Failures are logged.
  QCoro::Task<void> savePlaybackState();
  // Saves the state as it is now and returns once that is stored, running the loop meanwhile:
  // the program is quitting, and a save still waiting for its debounce would never come (a song
  // that just moved on, paused at once, came back as the one before it).
  void saveBeforeQuit();

 signals:
  // A save (and any asked for during it) ended.
  void idle();

 private:
  QCoro::Task<void> saveOnce();

  PlaybackController& controller_;
  Debounce debounce_;
  bool saving_ = false;
  bool again_ = false;
};

}  // namespace lirafon
