#pragma once

#include <QCoroTask>
#include <QList>

#include <memory>
#include <optional>

#include "core/records/folder_entity.h"
#include "library/library_item.h"
#include "library/list_filter.h"
#include "servers/music_service.h"
#include "servers/page_result.h"

namespace lirafon {

// One page of a folder: its subfolders, then its songs. Emby, Audio Station and Plex profiles in
// direct mode are browsed on the server (its songs are stored, its folders are not); every other
// profile, and those when the server fails, browse the local tree in one page (total 0). The
// folder is the value of the last folder filter, the top without one.
QCoro::Task<PageResult<LibraryItem>> foldersExt(std::shared_ptr<MusicService> service, QList<ListFilter> filters,
                                                int page, int pageSize);

// The folder of the last folder filter with its subfolders and its songs that pass the filters.
// Without one, the only top folder, or, when there are several, a root without id that holds every
// top folder and no songs. A folder that holds only one subfolder and no such songs opens
// that subfolder instead. A keyword keeps only the subfolders and songs (title, album, artists)
// that contain it exactly as written. None when there is no such folder.
QCoro::Task<std::optional<FolderEntity>> localFolderTree(std::shared_ptr<MusicService> service,
                                                         QList<ListFilter> filters);

}  // namespace lirafon
