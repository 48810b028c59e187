#pragma once

namespace lirafon {

// Whether the server is still producing the stream of the song that plays (AudioProxy::
// isProducing): fired when the local player opens a song and whenever that changes. A file on
// disk, or a stream of announced length, is never being produced.
struct TranscodingStateEvent {
  bool transcoding = false;
};

}  // namespace lirafon
