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

QList<CacheFileEntry> filesUnder(const QString& folder) {
  QList<CacheFileEntry> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    files.append({QDir::cleanPath(info.absoluteFilePath()), info.size(), info.metadataChangeTime()});
  }
  return files;
}

CacheUsage measureCacheUsageIn(const CacheRoots& roots) {
  CacheUsage usage;
  const QString songs = QDir::cleanPath(roots.audioCache());
  const QString metadata = QDir::cleanPath(roots.metadataCache());
  for (const CacheFileEntry& file : filesUnder(roots.cacheRoot())) {
    (isInside(file.path, songs) ? usage.songs : isInside(file.path, metadata) ? usage.metadata : usage.system) +=
        file.size;
  }
  const QString downloads = QDir::cleanPath(roots.downloads());
  for (const CacheFileEntry& file : filesUnder(roots.support)) {
    if (!isInside(file.path, downloads)) {
      usage.system += file.size;
    }
  }
  return usage;
}

void clearCacheFoldersIn(const CacheRoots& roots, const QStringList& names, const QString& keep) {
  const QString kept = keep.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(keep).absoluteFilePath());
  for (const QString& name : names) {
    for (const CacheFileEntry& file : filesUnder(roots.cacheRoot() + u'/' + name)) {
      QFile entry(file.path);
      if (file.path != kept && !entry.remove()) {
        logError(QStringLiteral("删除文件失败: ") + file.path + QStringLiteral(": ") + entry.errorString());
      }
    }
  }
}

int deleteAllSongFilesIn(const CacheRoots& roots) {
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
  removeAll(filesUnder(roots.audioCache()));
  removeAll(filesUnder(roots.metadataCache()));
  removeAll(filesUnder(roots.downloads()));
  return count;
}

void removeFilesMatching(const QString& folder, const QString& pattern) {
  QDir dir(folder);
  for (const QString& name : dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
    dir.remove(name);
  }
}

}  // namespace lirafon
