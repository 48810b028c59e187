#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>

#include "core/records/audio_info.h"

namespace lirafon {

class PlaybackController;

enum class LongAudioStep {
  // Not long audio, or too little played: nothing is stored.
  skip,
  // Remember the position.
  store,
  // Close to the end: forget the stored position.
  discard,
};

// Long audio is longer than `minMinutes`; a position beyond 10 s is kept unless at most 59 s
// remain, which clears it.
LongAudioStep longAudioStep(qint64 durationSeconds, qint64 positionSeconds, int minMinutes);

// Stores the current song's long-audio position when saving it is on (its local state's
// last_play_progress) and announces SongListRefreshEvent. The current song and the current
// player's position are taken when it is called, so callers need not wait for it. Failures are
// logged.
QCoro::Task<void> storeLongAudioProgress(PlaybackController& controller);
// The same for a given song and position.
QCoro::Task<void> storeLongAudioProgressOf(AudioInfo song, std::chrono::microseconds position);

}  // namespace lirafon
