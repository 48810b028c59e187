#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;

namespace lirafon {

class BackgroundTaskList;

// The running task at the bottom of the sidebar: its text in at most two small lines over an
// endless thin progress bar; nothing while no task other than a download runs. A tap asks for
// the task panel.
class BackgroundTaskStatusLine : public QWidget {
  Q_OBJECT

 public:
  // `openPanel` runs on a tap when the list has a listed task.
  BackgroundTaskStatusLine(BackgroundTaskList& list, std::function<void()> openPanel, QWidget* parent = nullptr);

  QString shownText() const;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void refresh();

  BackgroundTaskList& list_;
  std::function<void()> openPanel_;
  QLabel* text_;
  QProgressBar* progress_;
};

}  // namespace lirafon
