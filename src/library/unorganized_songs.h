#pragma once

#include <QList>

#include <QCoroTask>

#include "core/records/song_entity.h"

namespace lirafon {

// How deep a file sits: the parts of its path split at "/" (a backslash counts as one), empty
// parts included.
int pathDepthOf(const QString& path);

// The songs whose files sit at another depth than most of the artist's files: none for nine
// songs or fewer, or when the paths have a single depth; songs without a path are left out. Every
// depth that shares the highest count counts as "most".
QList<SongEntity> unorganizedSongsOf(const QList<SongEntity>& songs);
// The same off the event loop.
QCoro::Task<QList<SongEntity>> findUnorganizedSongs(QList<SongEntity> songs);

}  // namespace lirafon
