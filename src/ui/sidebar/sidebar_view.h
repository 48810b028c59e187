#pragma once

#include <QWidget>

class QCompleter;
class QLineEdit;
class QListView;
class QStandardItemModel;
class QStringListModel;

namespace lirafon {

class SidebarModel;

// The left column of the main window: the search box, the entries with the library's status
// line, the playlists with their menu, and at the bottom the running background task.
class SidebarView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinimumWidth = 200;
  static constexpr int kMaximumWidth = 400;

  // `taskLine` (may be null) goes to the bottom.
  SidebarView(SidebarModel* model, QWidget* taskLine, QWidget* parent = nullptr);

  SidebarModel& model() const { return *model_; }
  QListView* list() const { return list_; }
  QLineEdit* searchField() const { return search_; }
  // The row of an entry index, -1 when it has none.
  int rowOf(int entryIndex) const;
  // The entry index of the highlighted row, none drawn highlighted reads 1.
  int highlightedEntry() const;
  // Picks the row (as a click on it would).
  void clickRow(int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  void showPlaylistMenu(const QPoint& at);

  SidebarModel* model_;
  QLineEdit* search_;
  QCompleter* completer_;
  QStringListModel* history_;
  QListView* list_;
  QStandardItemModel* rows_;
};

}  // namespace lirafon
