#pragma once

#include <QRandomGenerator>

#include "core/enums.h"
#include "core/records/audio_info.h"
#include "core/records/play_queue.h"

namespace lirafon {

// The play order of the queue's mode, over all its songs: the identity with the current index
// on the current song; in shuffle a random permutation that starts with the current song, the
// current index 0. A queue without a current index (or one that names no song) starts at 0.
void rebuildPlayOrder(PlayQueue& queue, QRandomGenerator& random = *QRandomGenerator::global());

// Removes the entry at a valid play-order position, and its song. A removal before the current
// position keeps the same song current; removing the current song makes the one after it
// current, or position 0 when it was the last.
void removeQueueEntry(PlayQueue& queue, int position);

// Appends the song and puts it at the play-order position (clamped to the order).
void insertQueueEntry(PlayQueue& queue, int position, AudioInfo song);

// Rotates the songs so that the one at the current index comes first, which becomes the
// current index; the play order is not touched.
void rotateToCurrentSong(PlayQueue& queue);

}  // namespace lirafon
