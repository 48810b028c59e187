/*
 * Groups the cached files by key, ranks the keys by their newest change and deletes the files of
 * the keys that rank too low. filesToTrim makes the choice on plain records without touching the
 * disk; trimPlaybackCache gathers those records and removes the paths it gets back.
 */
#include "playback/playback_cache_trim.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

#include "core/logger.h"
#include "core/safe_file_name.h"

namespace lirafon {

QStringList filesToTrim(const QList<CachedFile>& files, int keep) {
  QHash<QString, QDateTime> latest;
  for (const CachedFile& file : files) {
    // A new key starts with an invalid time, which its first file replaces. Files of one key
    // changed at 10:00 and 10:05 count as 10:05.
    QDateTime& changed = latest[file.key];
    if (!changed.isValid() || file.changed > changed) {
      changed = file.changed;
    }
  }
  // Also keeps the loop over byChange[0] to byChange[keep - 1] in range.
  if (latest.size() <= keep) {
    return {};
  }
  QList<std::pair<QDateTime, QString>> byChange;
  for (auto it = latest.cbegin(); it != latest.cend(); ++it) {
    byChange.append({it.value(), it.key()});
  }
  // Newest first; equal times in key order, so the choice does not depend on hashing.
  std::sort(byChange.begin(), byChange.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  QSet<QString> kept;
  for (int i = 0; i < keep; ++i) {
    kept.insert(byChange[i].second);
  }
  QStringList doomed;
  for (const CachedFile& file : files) {
    if (!kept.contains(file.key)) {
      doomed << file.path;
    }
  }
  return doomed;
}

void trimPlaybackCache(const QString& audioCacheFolder) {
  if (!QFileInfo(audioCacheFolder).isDir()) {
    return;
  }
  QList<CachedFile> files;
  QDirIterator it(audioCacheFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo file(it.next());
    files.append({file.filePath(), cacheFileKey(file.fileName()), file.lastModified()});
  }
  for (const QString& path : filesToTrim(files)) {
    if (!QFile::remove(path)) {
      logWarning(QStringLiteral("清理播放缓存失败：") + path);
    }
  }
}

}  // namespace lirafon
