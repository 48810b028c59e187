#pragma once

#include <QString>

#include "core/text_pair.h"

namespace lirafon {

// Why a song's download did not arrive, as the download manager tells it.
struct DownloadFailure {
  TextPair reason;
  // The server answered with something other than the song's audio (an error status or a
  // message, such as a transcoding it cannot make), rather than the connection or the disk
  // failing.
  bool refusedByServer = false;

  // A failure the download's own steps met (an error's text, addresses masked).
  static DownloadFailure ofError(const QString& text);

  bool operator==(const DownloadFailure&) const = default;
};

}  // namespace lirafon
