#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include "core/background_task_event.h"

namespace lirafon {

// The running background tasks: at most one per type, the most recently announced first. Every
// event of a type replaces the entry of that type, so progress events update it in place and
// move it to the front, and its end event removes it. Views follow `changed`, which comes after
// the list took the event, so they never see it a step behind.
class BackgroundTaskList : public QObject {
  Q_OBJECT

 public:
  explicit BackgroundTaskList(QObject* parent = nullptr);

  // The process's list, following `appEventBus` from its first use until the process ends.
  static BackgroundTaskList& instance();
  // Follows the task events of `appEventBus` for as long as the list lives.
  void follow();

  const QList<BackgroundTaskEvent>& tasks() const { return tasks_; }
  void onTaskEvent(const BackgroundTaskEvent& event);

 signals:
  void changed();

 private:
  QList<BackgroundTaskEvent> tasks_;
};

// The sidebar's status line: the first task that is not a download (downloads have the badge of
// their entry), by its message or else its type's label; none when there is no such task.
std::optional<QString> backgroundTaskStatusText(const QList<BackgroundTaskEvent>& tasks);
// For a download task: waiting, or the number of songs being downloaded; none for other types.
std::optional<QString> downloadTaskStatusText(const BackgroundTaskEvent& task);
// The panel opens only for a list with at least one task that asks to be listed.
bool canOpenBackgroundTaskPanel(const QList<BackgroundTaskEvent>& tasks);

// One row of the task panel.
struct BackgroundTaskRow {
  QString title;
  QString subtitle;
  // Green dot when started, orange when waiting.
  bool started = true;
  // A row with a route leads to the download manager.
  bool leadsToPage = false;

  bool operator==(const BackgroundTaskRow&) const = default;
};
QList<BackgroundTaskRow> backgroundTaskRows(const QList<BackgroundTaskEvent>& tasks);

}  // namespace lirafon
