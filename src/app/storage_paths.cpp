#include "app/storage_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/logger.h"
#include "library/song_store.h"

namespace lirafon {
namespace {

struct Paths {
  QString tempRoot;
  QString music;
  QString background;
};

Paths& paths() {
  static Paths folders;
  return folders;
}

void makeIfMissing(const QString& path) {
  if (!QFileInfo::exists(path)) {
    QDir().mkdir(path);
  }
}

}  // namespace

QString tempRootPath() {
  return paths().tempRoot;
}

QString musicFolderPath() {
  return paths().music;
}

QString backgroundFolderPath() {
  return paths().background;
}

void ensureAudioCacheFolder(const QString& rootPath) {
  const QString caches = QDir(rootPath).filePath(QStringLiteral("lf_caches"));
  makeIfMissing(caches);
  makeIfMissing(QDir(caches).filePath(QStringLiteral("songs")));
}

QCoro::Task<> prepareStoragePaths() {
  Paths& folders = paths();
  folders.tempRoot = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
  logTrace(QStringLiteral("缓存文件保存路径: ") + folders.tempRoot);
  const QDir support(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
  folders.music = support.filePath(QStringLiteral("songs"));
  folders.background = support.filePath(QStringLiteral("lf_caches/bg"));
  QDir().mkpath(folders.music);
  QDir().mkpath(folders.background);
  logTrace(QStringLiteral("音乐文件保存路径: ") + folders.music);
  ensureAudioCacheFolder(folders.tempRoot);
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
