#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/records/audio_info.h"
#include "playback/clock.h"

namespace lirafon {

class HttpClient;
class PlaybackController;

// Follows the playback of every song: notes when a song starts, and a 1 s tick compares the
// player's position with the duration. Past the first quarter the play is reported to the server
// and counted in the library; at each quarter mark one of the songs that follow is announced to
// the server (a HEAD request for its stream) when it streams transcoded and is not cached yet.
// The audio cache manager owns one and runs its song-change step through `onSongChange`.
class PlayTracker : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kTick{1};

  // Follows the controller's `playerEvents`; HEAD requests go through `client` (the general
  // client when not given).
  explicit PlayTracker(PlaybackController& controller, Clock& clock = systemClock(), HttpClient* client = nullptr);
  ~PlayTracker() override;

  // Called when the current queue item changes to another song.
  std::function<void()> onSongChange;

  void tick();
  // Reports the play of `songId` that started at `startTime`: scrobbles it (not waited for),
  // sets its last play time and raises its play count, and announces SongListRefreshEvent.
  // Nothing without a current server or without the song's row.
  QCoro::Task<void> recordPlay(QString songId, QDateTime startTime);
  // True when nothing needs announcing or the server has the transcoded stream ready (a HEAD
  // answer with a length); failures are logged and count as true.
  QCoro::Task<bool> prepareUpcomingSong(std::optional<AudioInfo> song);

  const std::optional<QString>& trackedSongId() const { return trackedSongId_; }
  const std::optional<QDateTime>& startTime() const { return startTime_; }
  int quarterCounter() const { return quarterCounter_; }

 private:
  void noteStart(const std::optional<QString>& songId, const QString& logPrefix);
  void onPlaying(bool playing);
  void onItem(const std::optional<AudioInfo>& item);

  PlaybackController& controller_;
  Clock& clock_;
  HttpClient* client_;
  std::unique_ptr<ClockTimer> timer_;
  std::optional<QString> trackedSongId_;
  std::optional<QDateTime> startTime_;
  int quarterCounter_ = 1;
};

}  // namespace lirafon
