#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>

#include "core/enums.h"
#include "core/records/audio_info.h"
#include "core/records/play_queue.h"
#include "core/records/song_entity.h"
#include "playback/broadcast_channel.h"
#include "playback/clock.h"
#include "playback/debounce.h"
#include "playback/now_playing_sources.h"
#include "playback/output_device.h"
#include "playback/player_event.h"

namespace lirafon {

class AudioPlayer;
struct AppLifecycleEvent;
struct SongTagsReadEvent;
struct SongUpdatedEvent;

// The one owner of what plays: the current queue, the now-playing entry with its cover and
// lyrics, the players, and the two channels of player events. It never opens media itself: it
// publishes the current entry (AudioInfoEvent) and every queue change (QueueEvent) on `events`,
// which the players follow, and it reaches a player only through `currentPlayer`.
//
// Owned by a shared pointer: a load keeps the controller alive while it waits.
class PlaybackController : public QObject, public std::enable_shared_from_this<PlaybackController> {
  Q_OBJECT

 public:
  using PlayerEntry = std::pair<PlayerType, std::shared_ptr<AudioPlayer>>;

  static constexpr std::chrono::seconds kCacheTrimDelay{1};

  // Subscribes to the song, lifecycle and tag events of `appEventBus`.
  explicit PlaybackController(Clock& clock = systemClock());
  ~PlaybackController() override;

  // The process's controller, created on first use.
  static PlaybackController& instance();

  void setNowPlayingSources(NowPlayingSources sources) { sources_ = std::move(sources); }

  // The queue; replaced only when a queue is started or restored, edited in place otherwise.
  const std::optional<PlayQueue>& queue() const { return queue_; }
  PlayQueue* editableQueue() { return queue_ ? &*queue_ : nullptr; }
  void setQueue(PlayQueue queue) { queue_ = std::move(queue); }
  // The entry the last now-playing load published.
  const std::optional<AudioInfo>& nowPlaying() const { return nowPlaying_; }

  // The queue's current song, whether or not players exist.
  std::optional<AudioInfo> currentQueueSong() const;
  // None until the players are ready, else the queue's current song.
  std::optional<AudioInfo> currentPlayingSong() const;
  // The queue's current play-order position.
  std::optional<int> currentQueuePosition() const;
  std::optional<AudioInfo> nextQueueSong() const;
  // The queue's songs in play order; empty without a queue.
  QList<AudioInfo> orderedQueueItems() const;

  // The controller's own channel: AudioInfoEvent and QueueEvent.
  BroadcastChannel<PlayerEvent>& events() { return events_; }
  // The app-wide channel: audioInfo again (once `republishAudioInfo` ran), playing, duration and
  // position of the local player, the devices of all players, and lyric lines.
  BroadcastChannel<PlayerEvent>& playerEvents() { return playerEvents_; }

  // Lists the player under its type and forwards its events to `playerEvents`.
  void addPlayer(PlayerType type, std::shared_ptr<AudioPlayer> player);
  const QList<PlayerEntry>& players() const { return players_; }
  bool playersReady() const { return playersReady_; }
  void setPlayersReady() { playersReady_ = true; }
  // None until the players are ready; else the first player of the type.
  std::shared_ptr<AudioPlayer> currentPlayer(PlayerType type = PlayerType::local) const;
  // The devices of every player, in the order the players were added.
  QList<OutputDevice> allPlayableDevices() const;
  // From now on every AudioInfoEvent on `events` is published on `playerEvents` too.
  void republishAudioInfo();
  bool republishesAudioInfo() const { return republishing_; }

  // Reads the current song's row again and publishes it twice: at once, then with cover,
  // colours and lyrics. Never fails: failures are logged.
  QCoro::Task<void> loadNowPlaying();
  // True when it moved to another song or restarted the current one; false when nothing
  // follows, after rewinding and pausing.
  QCoro::Task<bool> next();
  QCoro::Task<void> previous();
  // Where a song that ended with playback stopped leaves the queue: the song that follows it
  // becomes current without starting; in the play mode that repeats one song, or with nothing
  // to follow, the song stays, rewound.
  QCoro::Task<void> moveOnWithoutStart();

  // With a mode that differs from the queue's: switches to it (the same mode changes nothing);
  // without one and with `cycle`: all → shuffle → one → all. Then rebuilds the play order,
  // publishes the queue and starts the now-playing load.
  void setPlayMode(std::optional<PlayMode> mode, bool cycle = true);
  // Adds the entry at a play-order position and publishes the queue.
  void insertIntoQueue(int position, AudioInfo entry);
  // Removes the entry at a play-order position, publishes the queue and starts the load.
  void removeFromQueue(int position);
  // Jumps to the first entry with the id in play order.
  void playSongById(const QString& id);
  // The user chose or edited the song's lyrics: every queue entry of the id takes them (split
  // into lyric and translation) and, when given, the lyric offset that goes with them; when it
  // is the current song the entry is published again, so every lyric view, the now-playing
  // offset and the line tracking follow at once.
  void replaceLyricsOf(const QString& songId, const QString& lyrics, std::optional<qint64> lyricOffset = std::nullopt);
  // Makes a play-order position current and starts the load; players are not touched.
  void jumpToIndex(int position);

 signals:
  // A player played its song to the end (each pass of a repeated song), before the queue moves
  // on; a listener may pause the player to stop there.
  void songEnded();

 private:
  AudioInfo* currentEntry();
  bool currentSongHasId(const QString& id) const;
  void publishQueue();
  void publishAudioInfo(const std::optional<AudioInfo>& entry);
  void startNowPlayingLoad();
  void forwardPlayerEvent(PlayerType type, const PlayerEvent& event);
  QCoro::Task<bool> moveTo(std::optional<int> candidate);
  // False when the song has no row, which ends the load without a publication.
  QCoro::Task<bool> loadCurrentSong(QString loadedId);
  QCoro::Task<void> loadNowPlayingLyrics(SongEntity row, quint64 load, QString loadedId);
  QCoro::Task<void> applyCover(CoverSource source, quint64 load, QString loadedId);
  // Whether `load` is the newest load and its song still the current one.
  bool isLatestLoadOf(quint64 load, const QString& id) const;
  void forgetCoversBesidesCurrent();
  qint64 lyricOffsetFor(const SongEntity& row, const AudioInfo& entry) const;
  void logMissingSource(const QString& name);
  void prefetchNextCover();
  QCoro::Task<CoverFile> fetchCover(CoverSource source);

  void onSongUpdated(const SongUpdatedEvent& event);
  void onLifecycle(const AppLifecycleEvent& event);
  QCoro::Task<void> onSongTagsRead(SongTagsReadEvent event);

  NowPlayingSources sources_;
  std::optional<PlayQueue> queue_;
  std::optional<AudioInfo> nowPlaying_;
  BroadcastChannel<PlayerEvent> events_;
  BroadcastChannel<PlayerEvent> playerEvents_;
  QList<PlayerEntry> players_;
  bool playersReady_ = false;
  bool republishing_ = false;
  quint64 latestLoad_ = 0;
  QSet<QString> missingSourcesLogged_;
  Debounce cacheTrim_;
};

// The process controller's current player, none while the players are not ready.
std::shared_ptr<AudioPlayer> currentPlayer(PlayerType type = PlayerType::local);
// The process controller's app-wide channel.
BroadcastChannel<PlayerEvent>& playerEvents();
void skipToNextSong();
void skipToPreviousSong();

// The model of the lyric display: the entry's main and translation LRC texts, "" without
// split lyrics.
struct LyricModelTexts {
  QString primary;
  QString secondary;
};
LyricModelTexts buildLyricModel(const AudioInfo& entry);

}  // namespace lirafon
