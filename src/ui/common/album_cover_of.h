#pragma once

#include "core/records/song_entity.h"
#include "playback/cover_source.h"

namespace lirafon {

// The cover of the song's album, named by its album artists (its artists when it has none)
// joined by "/".
CoverSource albumCoverOf(const SongEntity& song);

}  // namespace lirafon
