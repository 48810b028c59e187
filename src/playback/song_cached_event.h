#pragma once

#include <QString>

namespace lirafon {

// Fired on `appEventBus` when a song's audio file has just been completed in the audio cache
// (it may already be gone again when streamed files are not kept).
struct SongCachedEvent {
  QString songId;
};

}  // namespace lirafon
