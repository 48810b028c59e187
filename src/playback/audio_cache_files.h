#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/storage_folders.h"

namespace lirafon {

// Bytes on disk of the audio cache, the metadata cache and everything else the program keeps
// (downloads count nowhere).
struct CacheUsage {
  qint64 songs = 0;
  qint64 metadata = 0;
  qint64 system = 0;

  bool operator==(const CacheUsage&) const = default;
};

struct CacheFileEntry {
  QString path;
  qint64 size = 0;
  // The status-change time of the file.
  QDateTime changed;
};

// Which files to delete to bring the audio cache back under `limitBytes`: the oldest first,
// until they add up to at least a third of the limit.
QStringList filesToEvict(QList<CacheFileEntry> files, qint64 limitBytes);

// Every file in the folder and its subfolders.
QList<CacheFileEntry> filesUnder(const QString& folder);

// Deletes the audio cache's files that `filesToEvict` names; the bytes freed.
qint64 evictOldestAudioCacheFiles(const StorageFolders& folders, qint64 limitBytes);

CacheUsage measureCacheUsageIn(const StorageFolders& folders);

// Deletes every file under each named folder of the cache root but `keep`; a failure is logged
// and the walk goes on.
void clearCacheFoldersIn(const StorageFolders& folders, const QStringList& names, const QString& keep);
// The same sparing every path of `keep`.
void clearCacheFoldersIn(const StorageFolders& folders, const QStringList& names, const QStringList& keep);

// Deletes the audio and metadata caches and the default download folder's files; the count of
// deleted files. Throws std::runtime_error when a file cannot be deleted.
int deleteAllSongFilesIn(const StorageFolders& folders);

// Removes the files directly in the folder whose names match `pattern` (unfinished files an
// earlier run left: "*.part" of the proxy, "*.temp" of the pre-cache).
void removeFilesMatching(const QString& folder, const QString& pattern);

}  // namespace lirafon
