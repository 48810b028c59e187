#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/records/play_queue.h"
#include "playback/clock.h"
#include "playback/playable_song_list.h"
#include "playback/playback_start_hooks.h"
#include "playback/throttle.h"

namespace lirafon {

class LongAudioTracker;
class PlaybackController;
class PlaybackStateSaver;

// Turns a user's choice into a running queue (a list from a chosen song, one song at once),
// and starts playback once after launch: the players, their wiring and the queue of the last
// run. Every queue start passes one 500 ms leading-edge throttle.
class PlaybackStarter : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kCommandWindow{500};

  explicit PlaybackStarter(PlaybackController& controller, PlaybackStartHooks hooks = {},
                           Clock& clock = systemClock());
  ~PlaybackStarter() override;

  // The process's starter over the process's controller, created on first use.
  static PlaybackStarter& instance();

  void setHooks(PlaybackStartHooks hooks) { hooks_ = std::move(hooks); }
  const PlaybackStartHooks& hooks() const { return hooks_; }

  // Plays the list from the song at `index` (its first song when not given). Over a mobile
  // connection with mobile streaming off (and not the local-music list) the user is asked first.
  QCoro::Task<void> playSongList(std::shared_ptr<PlayableSongList> list, std::optional<int> index = std::nullopt);
  // Plays a song at once, right after the current one (moved there when it is queued already).
  QCoro::Task<void> playSongNow(QString songId);
  // The same, as the lists that hold the song call it.
  QCoro::Task<void> playSongNowFromList(QString songId) { return playSongNow(std::move(songId)); }

  // Through the throttle once the players are ready; before that only the toast "Connecting to
  // the server".
  void startQueue(PlayQueue queue);
  // The same queue and song again toggles pause; otherwise the queue becomes the controller's,
  // rotated to start at its current song, and plays.
  QCoro::Task<void> startQueueNow(PlayQueue queue);
  bool isSameQueueAndSong(const PlayQueue& queue) const;

  // Once per process: republishes the controller's audioInfo, restores the last queue when its
  // songs are all still there (and then creates the players, which take it up), and starts the
  // state save, the long-audio tracker and the player services. Without a queue to restore the
  // players wait for the first play: what they are made of is a third of the program's memory.
  QCoro::Task<void> initPlayback();
  // Prepares and creates the players unless the controller has them; true once it has. Calls
  // that come while they are being made wait for the same outcome; after a failure (logged
  // by the hooks) the next call tries again.
  QCoro::Task<bool> ensurePlayers();
  // Readies what the players are made of ahead of the first play, as soon as one is in sight (the
  // pointer coming to a list of songs, a press on one, a list that starts building its queue):
  // its load then runs while the rest of the way to the first sound does. Once, however many ask while it runs; true at once
  // when it is done; after a failure (logged by the hook) the next call tries again.
  QCoro::Task<bool> preparePlayers();
  QCoro::Task<void> restoreLastQueueOnStart(std::function<QCoro::Task<void>()> followUp = {});

  PlaybackStateSaver* stateSaver() const { return saver_.get(); }
  LongAudioTracker* longAudioTracker() const { return tracker_.get(); }
  const Throttle& commandThrottle() const { return commandThrottle_; }

 signals:
  void playersMade(bool made);
  void playersPrepared(bool prepared);

 private:
  QCoro::Task<bool> makePlayers();

  QCoro::Task<void> restoreLastQueue();

  PlaybackController& controller_;
  PlaybackStartHooks hooks_;
  Clock& clock_;
  Throttle commandThrottle_;
  std::unique_ptr<PlaybackStateSaver> saver_;
  std::unique_ptr<LongAudioTracker> tracker_;
  bool initializing_ = false;
  bool makingPlayers_ = false;
  bool playersPrepared_ = false;
  bool preparingPlayers_ = false;
};

}  // namespace lirafon
