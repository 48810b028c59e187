#include "playback/audio_cache_limit.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include "core/logger.h"
#include "core/text_format.h"
#include "playback/audio_cache_files.h"

namespace lirafon {

QCoro::Task<void> trimAudioCache(StorageFolders folders, qint64 limitBytes, qint64 songsBytes) {
  if (songsBytes < limitBytes) {
    co_return;
  }
  logTrace(QStringLiteral("音频缓存大小超过限制 ") + QString::number(limitBytes >> 30) +
           QStringLiteral(" G，开始删除最早的文件"));
  auto evicting = QtConcurrent::run([folders, limitBytes] { return evictOldestAudioCacheFiles(folders, limitBytes); });
  const qint64 freed = co_await evicting;
  logTrace(QStringLiteral("删除了 ") + formatByteSize(freed, 2) + QStringLiteral(" 的音频缓存"));
}

QCoro::Task<void> enforceAudioCacheLimitAtStartUp(StorageFolders folders, qint64 limitBytes) {
  auto measuring = QtConcurrent::run([folders] { return measureCacheUsageIn(folders).songs; });
  const qint64 songsBytes = co_await measuring;
  auto trimming = trimAudioCache(folders, limitBytes, songsBytes);
  co_await trimming;
}

}  // namespace lirafon
