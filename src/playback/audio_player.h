#pragma once

#include <QList>

#include <qcoro/qcorotask.h>

#include <chrono>

#include "core/enums.h"
#include "playback/broadcast_channel.h"
#include "playback/output_device.h"
#include "playback/playback_position.h"
#include "playback/player_event.h"

namespace lirafon {

class PlaybackController;

// A player the controller plays through: the local player over libmpv or the DLNA-side one.
// The controller reaches it only through `currentPlayer`, and the player follows the
// controller's own channel (audioInfo and queue events) to know what to play.
//
// Each player publishes on its own `events` channel what it observes: PlayingEvent on every
// change of its playing flag, DurationEvent on every new duration, PositionEvent on every
// position change and PlayableDevicesEvent with its device list. The controller forwards them
// to the app-wide `playerEvents` channel.
class AudioPlayer {
 public:
  AudioPlayer(PlaybackController& controller, bool allowPlayWithOtherApps);
  virtual ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  virtual PlayerType type() const = 0;

  // Start or resume the controller's current song.
  virtual QCoro::Task<void> play() = 0;
  QCoro::Task<void> pause();
  virtual QCoro::Task<void> stop() = 0;
  virtual QCoro::Task<void> togglePlayPause() = 0;
  virtual QCoro::Task<void> seekTo(std::chrono::microseconds position) = 0;
  virtual QCoro::Task<void> setSpeed(double rate) = 0;
  // `level` from 0.0 to 1.0.
  virtual QCoro::Task<void> setVolume(double level) = 0;
  // Fade-out while playing lowers the level to 0 in steps; otherwise the level drops to 0 at once.
  virtual QCoro::Task<void> fadeVolume(bool fadeOut = false) = 0;

  // On, the song that plays ends at the end of its current pass, also in the play mode
  // that repeats one song (the local player loops the file itself): `completeSong` then runs.
  // Off, the loop of that mode holds again.
  virtual void setLoopEndsAfterCurrentPass(bool) {}

  virtual bool isPlaying() const = 0;
  // The playback rate now (1.0 = normal); a player that cannot change it plays at 1.0.
  virtual double speed() const { return 1.0; }
  // Position, buffered time and duration as the player knows them now.
  virtual PlaybackPosition playbackPosition() const = 0;
  // Whether that position is the controller's current song's: right after a move to another
  // song the player may still hold the one before (at its end).
  virtual bool holdsCurrentSong() const { return true; }
  virtual QList<OutputDevice> playableDevices() const = 0;

  BroadcastChannel<PlayerEvent>& events() { return events_; }
  PlaybackController& controller() const { return controller_; }
  bool allowPlayWithOtherApps() const { return allowPlayWithOtherApps_; }

  // The level to play at now: the volume and replay gain of the current song.
  double outputVolume() const;

  // What a player does when its song has played to the end: stop, tell the controller's
  // `songEnded` listeners, let the controller move to the next song, and start that one unless
  // playback was paused meanwhile (a pause asked for during the move wins). A listener that
  // pauses (the sleep timer stopping at a song's end) leaves the queue where
  // `PlaybackController::moveOnWithoutStart` puts it.
  QCoro::Task<void> completeSong();

 protected:
  virtual QCoro::Task<void> pausePlayback() = 0;
  // The start after a completed song; a player may note its wish to play first.
  virtual QCoro::Task<void> playAfterCompletion() { return play(); }

 private:
  PlaybackController& controller_;
  bool allowPlayWithOtherApps_;
  BroadcastChannel<PlayerEvent> events_;
  quint64 pauseRequests_ = 0;
};

}  // namespace lirafon
