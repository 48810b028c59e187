#include "playback/play_order.h"

#include <algorithm>
#include <numeric>

namespace lirafon {

namespace {

// The song position the current index names; none when it names none.
std::optional<int> currentSongPosition(const PlayQueue& queue) {
  if (!queue.currentIndex || *queue.currentIndex < 0 || *queue.currentIndex >= queue.effectiveIndices.size()) {
    return std::nullopt;
  }
  const int position = queue.effectiveIndices[*queue.currentIndex];
  return position >= 0 && position < queue.songs.size() ? std::optional<int>(position) : std::nullopt;
}

}  // namespace

void rebuildPlayOrder(PlayQueue& queue, QRandomGenerator& random) {
  const std::optional<int> current = currentSongPosition(queue);
  QList<int> order(queue.songs.size());
  std::iota(order.begin(), order.end(), 0);
  if (queue.playMode == PlayMode::shuffle) {
    std::shuffle(order.begin(), order.end(), random);
    if (current) {
      order.removeOne(*current);
      order.prepend(*current);
    }
    queue.currentIndex = 0;
  } else {
    queue.currentIndex = current.value_or(0);
  }
  queue.effectiveIndices = order;
}

void removeQueueEntry(PlayQueue& queue, int position) {
  const int removed = queue.effectiveIndices.takeAt(position);
  for (int& index : queue.effectiveIndices) {
    if (index > removed) {
      --index;
    }
  }
  if (removed >= 0 && removed < queue.songs.size()) {
    queue.songs.removeAt(removed);
  }
  const int current = queue.currentIndex.value_or(0);
  if (position < current) {
    queue.currentIndex = current - 1;
  } else if (position == current && current >= queue.effectiveIndices.size()) {
    queue.currentIndex = 0;
  }
}

void insertQueueEntry(PlayQueue& queue, int position, AudioInfo song) {
  queue.songs.append(std::move(song));
  const qsizetype at = std::clamp<qsizetype>(position, 0, queue.effectiveIndices.size());
  queue.effectiveIndices.insert(at, static_cast<int>(queue.songs.size() - 1));
}

void rotateToCurrentSong(PlayQueue& queue) {
  const int current = queue.currentIndex.value_or(0);
  if (current <= 0 || current >= queue.songs.size()) {
    return;
  }
  std::rotate(queue.songs.begin(), queue.songs.begin() + current, queue.songs.end());
  queue.currentIndex = 0;
}

}  // namespace lirafon
