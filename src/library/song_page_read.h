#pragma once

#include <QList>

#include <SQLiteCpp/Database.h>

#include <utility>

#include "core/enums.h"
#include "core/records/song_entity.h"
#include "library/list_filter.h"

namespace lirafon {

// What one page of a song list asks of the library file.
struct SongPageRequest {
  QList<ListFilter> filters;
  // Sets the rating scale of a stars filter.
  MusicServerType serverType = MusicServerType::subsonic;
  QList<SortType> sortTypes;
  // From 1.
  int page = 1;
  // 0 reads every song.
  int pageSize = 0;
};

// The songs of the page with their local state, in the list's order, and how many songs pass the
// filters; runs on the database thread. The rows are those of the plain query (the filters'
// WHERE, the order, LIMIT and OFFSET); only the way to them is chosen by how many songs pass: few
// are read through the filters' indices and sorted, many along the order's index, and a random
// page is drawn by rowid wherever that is cheaper than numbering every song by random().
std::pair<QList<SongEntity>, int> readSongPage(SQLite::Database& connection, const SongPageRequest& request);

}  // namespace lirafon
