#pragma once

#include <QStringList>

namespace lirafon {

// Fired on `appEventBus` once songs were deleted on the server and their rows (song, local state,
// playlist entries) removed, so the pages that hold them drop them.
struct SongsDeletedEvent {
  QStringList deletedIds;
};

}  // namespace lirafon
