#pragma once

namespace lirafon {

// Fired when the local player opens a song: whether the server transcodes what it plays (a
// stream of another quality than the file as stored). A file on disk is never transcoded.
struct TranscodingStateEvent {
  bool transcoding = false;
};

}  // namespace lirafon
