#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "core/records/download_task.h"
#include "core/text_pair.h"
#include "playback/download_failure.h"

namespace lirafon {

struct BackgroundTaskEvent;

// "Pending", "Downloading", "Paused", "Failed", "Completed" with their Chinese texts.
TextPair downloadStatusLabel(DownloadStatus status);

// The status line of a row: for the task being fetched, "Server is transcoding..." while it has no
// length yet, else its label and the share received ("Downloading 45.07%"); for a failed task
// its label and why, when that is known, with the way to a file that a server cannot transcode
// (asking for it untranscoded); for every other row the label of its status.
QString downloadStatusText(const DownloadTask& row, const std::optional<DownloadTask>& current,
                           const std::optional<DownloadFailure>& failure = std::nullopt);

// What the page asks of the download queue.
struct DownloadManagerServices {
  std::function<QCoro::Task<qint64>()> refreshCount;
  std::function<void()> resetCancelToken;
  // Why the task failed, when the queue knows.
  std::function<std::optional<DownloadFailure>(const QString& taskId)> failureOf;

  // The process's download queue.
  static DownloadManagerServices ofProcess();
};

// The download manager's rows: every task of the queue as last loaded, named by its song's title
// and artists (by the file's name while the song is not in the library), with the progress of the
// one being fetched. It loads at once, again on every downloadAudio task event, and takes each
// DownloadTask event as the current transfer. The actions change the rows' status, wake or
// stop the worker through the queue, and count the queue again.
class DownloadManagerModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { titleRole = Qt::UserRole + 1, statusTextRole, numberRole };

  explicit DownloadManagerModel(DownloadManagerServices services, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  const QList<DownloadTask>& tasks() const { return tasks_; }
  const std::optional<DownloadTask>& currentTask() const { return currentTask_; }
  // Some task is pending or downloading: the toolbar offers "Pause All", else "Start All".
  bool hasActiveTasks() const;

  QCoro::Task<void> loadDownloadTasks();
  // With no task, "No download task". Otherwise no active task resumes every paused or failed
  // one; an active one pauses every pending or downloading one and stops the transfer.
  QCoro::Task<void> toggleAllTasks();
  // With no task, "No download task"; otherwise deletes every row and stops the transfer.
  QCoro::Task<void> clearAllTasks();
  // Pauses a pending or downloading task (stopping it when it is being fetched), else resumes it.
  QCoro::Task<void> toggleTask(DownloadTask task);
  // Deletes the task's row, stopping it when it is being fetched.
  QCoro::Task<void> deleteTask(DownloadTask task);

  void onTaskEvent(const BackgroundTaskEvent& event);
  void onTransfer(const DownloadTask& task);

 signals:
  // The rows were loaded again, or the toolbar's choice may have changed.
  void changed();

 private:
  bool isCurrent(const DownloadTask& task) const;
  QString nameOf(const DownloadTask& task) const;
  QString statusTextOf(const DownloadTask& task) const;
  // Forgets the current transfer (while the page is there) and cancels it: the queue is the
  // process's, the page may have gone while the row was written.
  static void stopTransfer(const QPointer<DownloadManagerModel>& self, const DownloadManagerServices& services);

  DownloadManagerServices services_;
  QList<DownloadTask> tasks_;
  // The songs' "title - artists", by task id.
  QHash<QString, QString> names_;
  std::optional<DownloadTask> currentTask_;
};

}  // namespace lirafon
