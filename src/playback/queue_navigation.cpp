#include "playback/queue_navigation.h"

#include "core/settings/app_settings.h"
#include "core/settings/play_mode_settings.h"
#include "playback/cached_audio_path.h"
#include "servers/server_connection_monitor.h"

namespace lirafon {

namespace {

// The song at a play-order position, or null when the position names none.
const AudioInfo* songAt(const PlayQueue& queue, int position) {
  if (position < 0 || position >= queue.effectiveIndices.size()) {
    return nullptr;
  }
  const int index = queue.effectiveIndices[position];
  return index >= 0 && index < queue.songs.size() ? &queue.songs[index] : nullptr;
}

bool canPlay(const PlayQueue& queue, int position, const QueueWalkRules& rules) {
  if (!rules.offline) {
    return true;
  }
  const AudioInfo* song = songAt(queue, position);
  return song != nullptr && rules.hasLocalFile && rules.hasLocalFile(*song);
}

// Every walk visits each position at most once per lap; a current index outside the order
// (a damaged saved queue) must not make it circle for ever.
int stepLimit(const PlayQueue& queue) {
  return 2 * static_cast<int>(queue.songs.size()) + 2;
}

// The walk from the current position one `step` (+1 or -1) at a time. Forwards the end wraps only
// with loop playback; backwards the start always wraps to the end.
std::optional<int> playableIndex(const PlayQueue& queue, const QueueWalkRules& rules, int step) {
  const int count = static_cast<int>(queue.songs.size());
  if (count == 0) {
    return std::nullopt;
  }
  if (!queue.currentIndex) {
    return 0;
  }
  const bool single = queue.effectiveIndices.size() == 1;
  const int current = *queue.currentIndex;
  int candidate = current + step;
  for (int steps = 0; steps < stepLimit(queue); ++steps) {
    if (candidate >= count) {
      if (!rules.loopMode) {
        return std::nullopt;
      }
      if (single) {
        return 0;
      }
      candidate = 0;
    } else if (candidate < 0) {
      candidate = count - 1;
      if (single) {
        return candidate;
      }
    }
    if (candidate == current) {
      return step > 0 && !rules.loopMode ? std::nullopt : std::optional<int>(candidate);
    }
    if (canPlay(queue, candidate, rules)) {
      return candidate;
    }
    candidate += step;
  }
  return std::nullopt;
}

}  // namespace

QueueWalkRules currentWalkRules() {
  return {appSettings().playModeSettings().loopMode, ServerConnectionMonitor::instance().offlineMode(),
          LocalFileCheck()};
}

std::optional<int> nextPlayableIndex(const PlayQueue& queue, const QueueWalkRules& rules) {
  return playableIndex(queue, rules, 1);
}

std::optional<int> previousPlayableIndex(const PlayQueue& queue, const QueueWalkRules& rules) {
  return playableIndex(queue, rules, -1);
}

std::optional<AudioInfo> nextPlayableSong(const PlayQueue& queue, const QueueWalkRules& rules) {
  const std::optional<int> next = nextPlayableIndex(queue, rules);
  const AudioInfo* song = next ? songAt(queue, *next) : nullptr;
  return song ? std::optional<AudioInfo>(*song) : std::nullopt;
}

QList<AudioInfo> upcomingSongs(const PlayQueue& queue, int count, const QueueWalkRules& rules) {
  const std::optional<AudioInfo> current = queue.currentSong();
  if (!current) {
    return {};
  }
  QList<AudioInfo> upcoming{*current};
  std::optional<int> next = nextPlayableIndex(queue, rules);
  if (!next) {
    return upcoming;
  }
  const int songCount = static_cast<int>(queue.songs.size());
  int i = *next;
  while (upcoming.size() < count) {
    if (i >= songCount) {
      if (!rules.loopMode) {
        break;
      }
      if (queue.effectiveIndices.size() == 1) {
        upcoming << *current;
      }
      i = 0;
      continue;
    }
    if (i == *queue.currentIndex && !rules.loopMode) {
      break;
    }
    const AudioInfo* song = songAt(queue, i);
    if (song != nullptr && (i == *queue.currentIndex || canPlay(queue, i, rules))) {
      upcoming << *song;
    }
    ++i;
  }
  return upcoming;
}

}  // namespace lirafon
