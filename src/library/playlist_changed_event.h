#pragma once

#include "core/enums.h"
#include "core/records/playlist_entity.h"

namespace lirafon {

// Fired on `appEventBus` when a playlist was read again from its server, so the lists and pages
// that show it take its new name and count.
struct PlaylistChangedEvent {
  PlaylistEntity playlist;
  OperationType operation = OperationType::add;
};

}  // namespace lirafon
