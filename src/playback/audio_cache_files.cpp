#include "playback/audio_cache_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

#include "core/logger.h"

namespace lirafon {

namespace {

bool isInside(const QString& path, const QString& folder) {
  return path.startsWith(folder + u'/');
}

}  // namespace

QStringList filesToEvict(QList<CacheFileEntry> files, qint64 limitBytes) {
  std::stable_sort(files.begin(), files.end(),
                   [](const CacheFileEntry& a, const CacheFileEntry& b) { return a.changed < b.changed; });
  const double enough = static_cast<double>(limitBytes) / 3.0;
  QStringList chosen;
  qint64 sum = 0;
  for (const CacheFileEntry& file : files) {
    if (static_cast<double>(sum) >= enough) {
      break;
    }
    chosen.append(file.path);
    sum += file.size;
  }
  return chosen;
}

qint64 evictOldestAudioCacheFiles(const StorageFolders& folders, qint64 limitBytes) {
  qint64 freed = 0;
  const QList<CacheFileEntry> files = filesUnder(folders.audioCache());
  for (const QString& path : filesToEvict(files, limitBytes)) {
    for (const CacheFileEntry& file : files) {
      if (file.path == path && QFile::remove(path)) {
        freed += file.size;
      }
    }
  }
  return freed;
}

QList<CacheFileEntry> filesUnder(const QString& folder) {
  QList<CacheFileEntry> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    files.append({QDir::cleanPath(info.absoluteFilePath()), info.size(), info.metadataChangeTime()});
  }
  return files;
}

CacheUsage measureCacheUsageIn(const StorageFolders& folders) {
  CacheUsage usage;
  const QString songs = QDir::cleanPath(folders.audioCache());
  const QString metadata = QDir::cleanPath(folders.metadataCache());
  for (const CacheFileEntry& file : filesUnder(folders.cacheRoot())) {
    (isInside(file.path, songs) ? usage.songs : isInside(file.path, metadata) ? usage.metadata : usage.system) +=
        file.size;
  }
  const QString downloads = QDir::cleanPath(folders.defaultDownloads());
  for (const CacheFileEntry& file : filesUnder(folders.support)) {
    if (!isInside(file.path, downloads)) {
      usage.system += file.size;
    }
  }
  return usage;
}

void clearCacheFoldersIn(const StorageFolders& folders, const QStringList& names, const QString& keep) {
  clearCacheFoldersIn(folders, names, keep.isEmpty() ? QStringList() : QStringList{keep});
}

void clearCacheFoldersIn(const StorageFolders& folders, const QStringList& names, const QStringList& keep) {
  QStringList kept;
  for (const QString& path : keep) {
    kept << QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  }
  for (const QString& name : names) {
    for (const CacheFileEntry& file : filesUnder(folders.cacheRoot() + u'/' + name)) {
      QFile entry(file.path);
      if (!kept.contains(file.path) && !entry.remove()) {
        logError(QStringLiteral("删除文件失败: ") + file.path + QStringLiteral(": ") + entry.errorString());
      }
    }
  }
}

int deleteAllSongFilesIn(const StorageFolders& folders) {
  int count = 0;
  const auto removeAll = [&count](const QList<CacheFileEntry>& files) {
    for (const CacheFileEntry& file : files) {
      QFile entry(file.path);
      if (!entry.remove()) {
        throw std::runtime_error((file.path + QStringLiteral(": ") + entry.errorString()).toStdString());
      }
      ++count;
    }
  };
  removeAll(filesUnder(folders.audioCache()));
  removeAll(filesUnder(folders.metadataCache()));
  removeAll(filesUnder(folders.defaultDownloads()));
  return count;
}

void removeFilesMatching(const QString& folder, const QString& pattern) {
  QDir dir(folder);
  for (const QString& name : dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
    dir.remove(name);
  }
}

}  // namespace lirafon
