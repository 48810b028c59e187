/*
 * Keeps the download queue in a table: tasks are inserted as a batch, read back by status and age,
 * updated while they run and removed when they finish. Whole tasks are written through storedRowOf
 * and read through readableTasks, while standalone UPDATE and DELETE statements go through
 * execute. Statements that belong together share one transaction, which SQLiteCpp rolls back if it
 * is destroyed before commit, so an exception halfway leaves the table as it was.
 */
#include "library/download_task_store.h"

#include <SQLiteCpp/Transaction.h>

#include <exception>

#include "core/logger.h"
#include "library/library_database.h"
#include "library/row_writer.h"
#include "library/song_store.h"
#include "library/sql_values.h"

namespace lirafon {

namespace {

const QString kDeleteTask = QStringLiteral("DELETE FROM download_task WHERE _id = ?");

// The row as it is kept: without its address.
RowMap storedRowOf(DownloadTask task) {
  // The task is a by-value copy, so the caller's task keeps its address.
  task.downloadUrl.clear();
  return task.toMap();
}

// The tasks of the rows that read; the others are logged once per read.
QList<DownloadTask> readableTasks(SQLite::Database& c, const QString& sql, const QVariantList& arguments) {
  QList<DownloadTask> tasks;
  forEachRow(c, sql, arguments, [&tasks](const RowMap& row) {
    // The try sits inside the row callback, so one damaged row is skipped and the rows after it
    // are still read.
    try {
      tasks.append(DownloadTask::fromMap(row));
    } catch (const std::exception& error) {
      logError(QStringLiteral("下载任务记录无法读取：") + row.value(QStringLiteral("_id")).toString() +
               QStringLiteral("：") + QString::fromUtf8(error.what()));
    }
  });
  return tasks;
}

QCoro::Task<int> execute(QString sql, QVariantList arguments) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([sql, arguments](SQLite::Database& c) { return executeStatement(c, sql, arguments); });
  co_return co_await task;
}

}  // namespace

QCoro::Task<int> insertDownloadTasks(QList<DownloadTask> tasks) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([tasks](SQLite::Database& c) {
    // Must come before the writer is built, since first() needs a non-empty list.
    if (tasks.isEmpty()) {
      return 0;
    }
    SQLite::Transaction transaction(c);
    // The first task's keys serve as the columns for the whole batch.
    RowWriter writer(c, "download_task", tasks.first().toMap().keys(), RowWriter::Conflict::ignore);
    for (const DownloadTask& queued : tasks) {
      // Asking again for a song whose download failed is the way to try it once more, in the
      // quality asked for now.
      executeStatement(c, QStringLiteral("DELETE FROM download_task WHERE _id = ? AND download_status = ?"),
                       {queued.id, enumIndex(DownloadStatus::failed)});
      writer.write(storedRowOf(queued));
    }
    transaction.commit();
    return static_cast<int>(tasks.size());
  });
  co_return co_await task;
}

QCoro::Task<std::optional<DownloadTask>> nextDownloadTask() {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([](SQLite::Database& c) {
    // All waiting rows are read rather than just one: with a LIMIT 1, a damaged row at the front
    // would hide the readable tasks behind it. Pending tasks come first only while their status
    // index is lower than that of downloading.
    const QList<DownloadTask> waiting = readableTasks(
        c, QStringLiteral("SELECT * FROM download_task WHERE download_status in (?, ?) ORDER BY download_status, create_time"),
        {enumIndex(DownloadStatus::pending), enumIndex(DownloadStatus::downloading)});
    return waiting.isEmpty() ? std::nullopt : std::optional<DownloadTask>(waiting.first());
  });
  co_return co_await task;
}

QCoro::Task<qint64> countDownloadTasks() {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  // Counts in SQL without converting rows, so unreadable rows are included and the number can
  // exceed the size of allDownloadTasks.
  auto task =
      database->run([](SQLite::Database& c) { return queryInteger(c, QStringLiteral("SELECT COUNT(*) FROM download_task")); });
  co_return co_await task;
}

QCoro::Task<QList<DownloadTask>> allDownloadTasks() {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([](SQLite::Database& c) {
    return readableTasks(c, QStringLiteral("SELECT * FROM download_task ORDER BY download_status, create_time"), {});
  });
  co_return co_await task;
}

QCoro::Task<bool> deleteDownloadTask(QString id) {
  auto deleting = execute(kDeleteTask, {id});
  // co_await binds tighter than the comparison, so the number of changed rows is what is tested.
  co_return co_await deleting > 0;
}

QCoro::Task<bool> updateDownloadTask(DownloadTask task) {
  const RowMap row = storedRowOf(task);
  QStringList assignments;
  QVariantList arguments;
  // Assignments and arguments grow in the same pass, so placeholders and values line up. Columns a
  // and b with values 1 and 2 give "SET a = ?, b = ? WHERE _id = ?" with 1, 2 and the id, which is
  // why the id is appended last.
  for (auto column = row.cbegin(); column != row.cend(); ++column) {
    assignments << column.key() + QStringLiteral(" = ?");
    arguments << column.value();
  }
  arguments << task.id;
  auto updating =
      execute(QStringLiteral("UPDATE download_task SET %1 WHERE _id = ?").arg(assignments.join(QStringLiteral(", "))),
              arguments);
  co_return co_await updating > 0;
}

QCoro::Task<bool> updateDownloadProgress(QString id, qint64 downloadedBytes, qint64 totalBytes) {
  auto updating = execute(QStringLiteral("UPDATE download_task SET downloaded_bytes = ?, total_bytes = ? WHERE _id = ?"),
                          {downloadedBytes, totalBytes, id});
  co_return co_await updating > 0;
}

QCoro::Task<bool> setDownloadTaskStatus(QString id, DownloadStatus status) {
  auto updating = execute(QStringLiteral("UPDATE download_task SET download_status = ? WHERE _id = ?"),
                          {enumIndex(status), id});
  co_return co_await updating > 0;
}

QCoro::Task<int> moveDownloadTasks(DownloadStatus from, DownloadStatus orFrom, DownloadStatus status) {
  // The new status is bound first because SET precedes WHERE. To move a single status, the same
  // value can be passed for both sources.
  return execute(QStringLiteral("UPDATE download_task SET download_status = ? WHERE download_status in (?, ?)"),
                 {enumIndex(status), enumIndex(from), enumIndex(orFrom)});
}

QCoro::Task<void> completeDownloadTask(SongEntity song, QString taskId) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([song, taskId](SQLite::Database& c) {
    SQLite::Transaction transaction(c);
    // Works on the connection that holds the open transaction, so the song's rows and the task's
    // removal are committed together. If the task's row is already gone, the delete changes
    // nothing and the song is still stored.
    writeSongRows(c, {song});
    executeStatement(c, kDeleteTask, {taskId});
    transaction.commit();
  });
  co_await task;
}

QCoro::Task<void> completeDownloadTaskWithoutSong(LocalSong state, QString taskId) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([state, taskId](SQLite::Database& c) {
    SQLite::Transaction transaction(c);
    const RowMap row = state.toMap();
    // Uses the writer's default conflict rule, unlike the queue's insert, so that an earlier state
    // of the song is replaced.
    RowWriter(c, "local_song", row.keys()).write(row);
    executeStatement(c, kDeleteTask, {taskId});
    transaction.commit();
  });
  co_await task;
}

}  // namespace lirafon
