#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/records/audio_info.h"
#include "core/records/song_entity.h"

namespace lirafon {

class LyricOffsetState;
class PlaybackController;

// What the lyric offset bar reaches.
struct LyricOffsetServices {
  // `currentPlayingSong`: none before the players are ready or without a queue.
  std::function<std::optional<AudioInfo>()> playingSong;
  // Writes the offset into the current queue entry, which the line tracking reads.
  std::function<void(qint64 offsetMs)> setEntryOffset;
  // Stores the offset as the song's lyric offset.
  std::function<QCoro::Task<void>(QString songId, qint64 offsetMs)> storeOffset;
  // The song by id through the current server, with its local state; none without one.
  std::function<QCoro::Task<std::optional<SongEntity>>(QString songId)> findSong;
  // Copies the text and says "Copy Success".
  std::function<void(const QString& text)> copy;

  // Over the process's controller, library and clipboard.
  static LyricOffsetServices ofProcess();
};

// Writes the offset into the current queue entry of the controller.
void setCurrentEntryLyricOffset(PlaybackController& controller, qint64 offsetMs);

// The offset bar's buttons, over the now-playing form's offset state: the arrows move the
// offset by half a second, reset sets it to 0 (each written into the playing entry at once),
// save hides the bar and stores the offset for the playing song, copy hides the bar and copies
// the song's lyrics with the offset applied.
class LyricOffsetActions {
 public:
  static constexpr qint64 kStepMs = 500;

  LyricOffsetActions(LyricOffsetState& state, LyricOffsetServices services);

  void earlier();
  void later();
  void reset();
  QCoro::Task<void> save();
  QCoro::Task<void> copyWithOffset();

  // The offset in seconds with one decimal and "s": 0 is "0.0s", −1500 is "-1.5s".
  static QString offsetText(qint64 offsetMs);

 private:
  void setOffset(qint64 offsetMs);

  LyricOffsetState& state_;
  LyricOffsetServices services_;
};

}  // namespace lirafon
