#pragma once

#include <variant>

#include "core/records/folder_entity.h"
#include "core/records/song_entity.h"

namespace lirafon {

// One row of a folder page: a folder or a song.
using LibraryItem = std::variant<FolderEntity, SongEntity>;

}  // namespace lirafon
