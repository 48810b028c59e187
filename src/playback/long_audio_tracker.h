#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/records/audio_info.h"
#include "playback/player_event.h"

namespace lirafon {

class PlaybackController;
class PlaybackStateSaver;

// Resumes long audio where it was left: when such a song becomes current it reads the song's
// stored progress, and once the player reports the song's duration (still within its first
// 10 s) it seeks there. It also asks for the periodic state save at every 30 s mark of playing.
class LongAudioTracker : public QObject {
  Q_OBJECT

 public:
  // Follows the controller's `playerEvents`.
  LongAudioTracker(PlaybackController& controller, PlaybackStateSaver& saver);

  const std::optional<QString>& trackedSongId() const { return trackedSongId_; }
  std::optional<qint64> pendingProgress() const { return pendingProgress_; }

 private:
  QCoro::Task<void> onSong(AudioInfo song);
  void onDuration();
  void onPosition(const PositionEvent& event);

  PlaybackController& controller_;
  PlaybackStateSaver& saver_;
  std::optional<QString> trackedSongId_;
  // Seconds.
  std::optional<qint64> pendingProgress_;
  // The song whose stored progress is being read: the two publications of one song change
  // read it once.
  std::optional<QString> readingSongId_;
};

}  // namespace lirafon
