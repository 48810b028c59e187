#include "app/storage_preparation.h"

#include <QDir>
#include <QFileInfo>

#include "core/logger.h"
#include "core/storage_folders.h"
#include "library/song_store.h"

namespace lirafon {
namespace {

void makeIfMissing(const QString& path) {
  if (!QFileInfo::exists(path)) {
    QDir().mkdir(path);
  }
}

}  // namespace

void ensureAudioCacheFolder(const QString& rootPath) {
  const QString caches = QDir(rootPath).filePath(QStringLiteral("lf_caches"));
  makeIfMissing(caches);
  makeIfMissing(QDir(caches).filePath(QStringLiteral("songs")));
}

QCoro::Task<> prepareStoragePaths() {
  setStorageFolders(StorageFolders::fromPlatform());
  const StorageFolders& folders = storageFolders();
  logTrace(QStringLiteral("缓存文件保存路径: ") + folders.temporary);
  QDir().mkpath(folders.defaultDownloads());
  QDir().mkpath(folders.backgrounds());
  logTrace(QStringLiteral("音乐文件保存路径: ") + folders.defaultDownloads());
  ensureAudioCacheFolder(folders.temporary);
  auto repairing = repairLocalSongPaths();
  co_await repairing;
}

QCoro::Task<> repairLocalSongPaths() {
  auto finding = findLocalSongsWithCachedFile();
  QList<LocalSong> states = co_await finding;
  QList<LocalSong> gone;
  for (LocalSong& state : states) {
    if (!QFileInfo::exists(state.cachedFilePath.value_or(QString()))) {
      state.cachedFilePath.reset();
      gone.append(state);
    }
  }
  if (gone.isEmpty()) {
    co_return;
  }
  auto saving = saveLocalSongStates(gone);
  co_await saving;
  logInfo(QStringLiteral("修正本地音乐路径: ") + QString::number(gone.size()) + QStringLiteral(" 条"));
}

}  // namespace lirafon
