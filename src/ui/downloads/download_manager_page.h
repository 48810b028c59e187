#pragma once

#include <QListView>
#include <QWidget>

#include "ui/downloads/download_manager_model.h"

class QStackedWidget;

namespace lirafon {

class DesktopPageScaffold;

// The rows of the download manager: the number, the title over the status line, and a delete
// button at the right. A click on the button deletes the row's task; anywhere else it pauses or
// resumes it.
class DownloadTaskListView : public QListView {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 64;

  explicit DownloadTaskListView(QWidget* parent = nullptr);

  // Where a row's delete button lies inside the row.
  static QRect deleteButtonRect(const QRect& row);

 signals:
  void toggleRequested(int row);
  void deleteRequested(int row);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// The page "/downloads": the queue's rows with "Pause All" / "Start All" and "Cancel All" in the
// toolbar, or the empty placeholder "No download task".
class DownloadManagerPage : public QWidget {
  Q_OBJECT

 public:
  explicit DownloadManagerPage(DownloadManagerModel* model, QWidget* parent = nullptr);

  DownloadManagerModel* model() const { return model_; }
  DownloadTaskListView* list() const { return list_; }
  DesktopPageScaffold* scaffold() const { return scaffold_; }
  bool showsPlaceholder() const;

 private:
  QList<struct ToolbarItem> toolbarActions() const;
  QWidget* placeholder();
  void redraw();

  DownloadManagerModel* model_;
  DownloadTaskListView* list_;
  QStackedWidget* body_;
  QWidget* rows_;
  QWidget* empty_;
  DesktopPageScaffold* scaffold_;
};

// Adds the page "/downloads" to the route table's pages.
void registerDownloadPages();

}  // namespace lirafon
