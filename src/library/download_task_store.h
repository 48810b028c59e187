#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

#include "core/enums.h"
#include "core/records/download_task.h"
#include "core/records/local_song.h"
#include "core/records/song_entity.h"

namespace lirafon {

// The table download_task through `appDatabase`; every operation fails with
// DatabaseUnavailableError while it is absent. A row that cannot be read (a damaged file) is
// logged and passed over by the reads, never deleted. download_url is always written empty: the
// address carries the server's credentials, and the worker builds it afresh from the song.
// deleteAllDownloadTasks lives with the other table-wide deletions of the library store.

// One batch: an INSERT OR IGNORE per task (a song waiting or paused keeps its row as it is; a
// failed one's row is replaced by the new task), committed once; the number of tasks the batch
// carried, the ignored ones included.
QCoro::Task<int> insertDownloadTasks(QList<DownloadTask> tasks);
// The first pending task, else the first marked downloading, the oldest first in each group.
QCoro::Task<std::optional<DownloadTask>> nextDownloadTask();
// Every row, whatever its status.
QCoro::Task<qint64> countDownloadTasks();
// Every row, ordered by download_status, then create_time.
QCoro::Task<QList<DownloadTask>> allDownloadTasks();
// True when a row was deleted.
QCoro::Task<bool> deleteDownloadTask(QString id);
// The whole row of the task; true when a row changed.
QCoro::Task<bool> updateDownloadTask(DownloadTask task);
// Only the byte counts, so that a status the page set meanwhile stays.
QCoro::Task<bool> updateDownloadProgress(QString id, qint64 downloadedBytes, qint64 totalBytes);
// The status of the one row; true when a row changed.
QCoro::Task<bool> setDownloadTaskStatus(QString id, DownloadStatus status);
// Every row in one of the two statuses takes `status`; the rows changed.
QCoro::Task<int> moveDownloadTasks(DownloadStatus from, DownloadStatus orFrom, DownloadStatus status);
// The finished download in one transaction: the song's row and local state (which records the
// file), and the task's row gone, so that a run stopped right after the transfer neither loses
// the file nor fetches it again.
QCoro::Task<void> completeDownloadTask(SongEntity song, QString taskId);
// The same for a song whose row left the library meanwhile: the local state alone records the
// file, for the song's return with a later sync.
QCoro::Task<void> completeDownloadTaskWithoutSong(LocalSong state, QString taskId);

}  // namespace lirafon
