#pragma once

#include "core/records/song_entity.h"

class QMenu;

namespace lirafon {

// The song's links of a song menu: its artist's page, its album's songs ("year: " and the year,
// 1970 for a song without one) and its details.
void addSongLinks(QMenu& menu, const SongEntity& song);

// The album's song list of a song.
void openAlbumOfSong(const SongEntity& song);

}  // namespace lirafon
