#pragma once

#include <QCoroTask>
#include <QList>

#include <memory>

#include "core/enums.h"
#include "core/records/song_entity.h"
#include "library/list_filter.h"
#include "servers/music_service.h"
#include "servers/page_result.h"

namespace lirafon {

// The songs whose audio is on this computer, in one page (total 0): the downloaded songs whose
// file still exists (relative paths under the default download folder), then the songs of the
// audio cache's complete files that were not downloaded. Each carries its file's size, path and
// suffix. A missing cache folder holds nothing; empty files and the caches' unfinished (".part",
// ".temp") and ".mime" files are not songs. Filtered, then sorted by the sort type.
QCoro::Task<PageResult<SongEntity>> localMusicPage(std::shared_ptr<MusicService> service, QList<ListFilter> filters,
                                                   int page, int pageSize, SortType sortType);

// The order of the local-music list: addTimeAsc oldest first; by title, artists or album either
// way (code units compared); newest first for every other type. Songs without a creation time
// count as the oldest.
void sortLocalMusic(QList<SongEntity>& songs, SortType sortType);

}  // namespace lirafon
