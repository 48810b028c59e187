#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

#include "core/records/page_info.h"
#include "core/records/song_entity.h"
#include "library/library_item.h"
#include "library/list_filter.h"
#include "servers/page_result.h"

namespace lirafon {

// What a paged song list loads from: its source, the page to load next and its size, the list's
// keyword and extra filter, and whether the next load asks the server. A load clears `force`, and
// a local-music load writes the space its files take into the source's subtitle.
struct SongSourceLoader {
  PageInfo source;
  int page = 1;
  int pageSize = 50;
  QString keyword;
  std::optional<ListFilter> filter;
  bool force = false;
};

struct SongSourcePageOptions {
  bool random = false;
  // The loader's when not given.
  std::optional<int> page;
  std::optional<int> pageSize;
};

// One page of the loader's source with the sort the settings keep for it (random order for the
// sources read through `songs` when asked): local_music, suggest, song_list, folder, artist_song,
// all_music, starred_music, album. Every song of the page carries its local state. None for any
// other source type; fails without a current server.
QCoro::Task<std::optional<PageResult<LibraryItem>>> loadSongSourcePage(std::shared_ptr<SongSourceLoader> loader,
                                                                       SongSourcePageOptions options = {});

// The songs (not the folders) of the first 500 entries of the loader's source, for playing the
// whole list; none for a source type that loadSongSourcePage does not read.
QCoro::Task<std::optional<PageResult<SongEntity>>> loadSongSourceAll(std::shared_ptr<SongSourceLoader> loader,
                                                                     bool random = false);

}  // namespace lirafon
