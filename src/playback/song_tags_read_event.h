#pragma once

#include <QString>

namespace lirafon {

// Fired on `appEventBus` after the tags of a freshly cached file were read, only when they hold
// lyrics.
struct SongTagsReadEvent {
  QString songId;
  QString lyrics;
};

}  // namespace lirafon
