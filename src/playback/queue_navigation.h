#pragma once

#include <QList>

#include <functional>
#include <optional>

#include "core/records/audio_info.h"
#include "core/records/play_queue.h"

namespace lirafon {

// What the walks through a queue's play order read besides the queue.
struct QueueWalkRules {
  // Loop playback: the play order wraps at its end.
  bool loopMode = false;
  // In offline mode only songs with a local file can play.
  bool offline = false;
  // Asked only in offline mode.
  std::function<bool(const AudioInfo&)> hasLocalFile;
};

// The loop setting, the offline flag and local files (cachedAudioPath) as they are now.
QueueWalkRules currentWalkRules();

// The play-order position to move to from the current one: none when nothing follows; the
// current position itself when the walk came back to it (restart the song); 0 without a
// current position. Offline, songs without a local file are passed over.
std::optional<int> nextPlayableIndex(const PlayQueue& queue, const QueueWalkRules& rules);
// The same backwards; going back from the first position always wraps to the last.
std::optional<int> previousPlayableIndex(const PlayQueue& queue, const QueueWalkRules& rules);
std::optional<AudioInfo> nextPlayableSong(const PlayQueue& queue, const QueueWalkRules& rules);

// At most `count` songs from the current one on, as playback would reach them: the current
// song first, then the songs that follow it (wrapping with loop playback), offline only those
// with a local file. Empty without a current song.
QList<AudioInfo> upcomingSongs(const PlayQueue& queue, int count, const QueueWalkRules& rules);

}  // namespace lirafon
