#pragma once

#include <qcoro/qcorotask.h>

#include "core/storage_folders.h"

namespace lirafon {

// The audio cache's size limit (downloadLimit): once the songs it holds (`songsBytes`, as just
// measured) reach the limit, its oldest files go until a third of the limit is freed. The file
// walk runs off the event loop.
QCoro::Task<void> trimAudioCache(StorageFolders folders, qint64 limitBytes, qint64 songsBytes);

// The limit once after start-up, before the audio cache manager exists, measured and applied off
// the event loop: otherwise only building a new queue applies it, and a session that resumes the
// restored queue builds none.
QCoro::Task<void> enforceAudioCacheLimitAtStartUp(StorageFolders folders, qint64 limitBytes);

}  // namespace lirafon
