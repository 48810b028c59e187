#include "ui/downloads/download_openers.h"

#include "core/logger.h"

namespace lirafon {

QCoro::Task<void> openDownloadDialog(QList<SongEntity> songs) {
  logError(QStringLiteral("下载对话框尚未提供：") + QString::number(songs.size()));
  co_return;
}

QCoro::Task<void> showDownloadDialogForSong(QString songId) {
  logError(QStringLiteral("下载对话框尚未提供：") + songId);
  co_return;
}

QCoro::Task<void> confirmDeleteSongFile(QString songId) {
  logError(QStringLiteral("删除文件对话框尚未提供：") + songId);
  co_return;
}

}  // namespace lirafon
