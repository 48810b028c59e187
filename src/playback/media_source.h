#pragma once

#include <QString>

#include "core/records/audio_info.h"
#include "servers/http_headers.h"

namespace lirafon {

// What the local player opens for a song: a plain file path or a URL, the request headers a
// URL needs, and the song it plays (the player compares its id with the current song).
struct MediaSource {
  QString uri;
  HttpHeaders headers;
  AudioInfo audioInfo;
};

}  // namespace lirafon
