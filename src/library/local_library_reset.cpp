/*
 * Clears the library's rows first and its files second, so that a failed row deletion throws
 * before a file is touched, and returns the files that could not be deleted.
 */
#include "library/local_library_reset.h"

#include <exception>

#include "core/logger.h"
#include "library/library_file_reset.h"
#include "library/library_reset_store.h"

namespace lirafon {

namespace {

void logCleared(int count, const char* what) {
  logDebug(QStringLiteral("清理") + QString::number(count) + QString::fromUtf8(what));
}

}  // namespace

QCoro::Task<QStringList> clearLocalLibrary(StorageFolders folders) {
  const LibraryFileReset files(std::move(folders));
  auto deletingRows = deleteLibraryRows();
  const LibraryResetCounts rows = co_await deletingRows;
  logCleared(rows.artists, "条艺术家记录");
  logCleared(rows.albums, "条专辑记录");
  logCleared(rows.songs, "条歌曲记录");
  logCleared(rows.playlists, "条歌单记录");
  logCleared(rows.playlistRelations, "条歌单关联记录");
  auto deletingFiles = files.deleteAllSongFiles();
  FileDeletion deletion = co_await deletingFiles;
  logCleared(deletion.deleted, "个缓存文件");
  logCleared(rows.downloadTasks, "个下载任务");
  logCleared(rows.folders, "个文件夹记录");
  // A failure here is logged and goes no further: the rows are already gone, and the caller still
  // needs the list of files left behind.
  try {
    files.recreateMusicFolder();
  } catch (const std::exception& error) {
    logError(QStringLiteral("删除已下载的文件失败：") + QString::fromUtf8(error.what()));
  }
  co_return deletion.left;
}

}  // namespace lirafon
