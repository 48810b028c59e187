#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/library/search/search_page_model.h"

class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace lirafon {

class EmptyListView;
class PageToolbar;
class SongListModel;
class SongListPlayback;
class SongListView;

// The page of the routes "/search" and "/search/:keyword": one scrolling column with the toolbar,
// the search history while there is no keyword, the status of the search, then the artists and
// albums found as rows of cards and the songs found as an ordinary song list.
class SearchPage : public QWidget {
  Q_OBJECT

 public:
  SearchPage(QString routeKeyword, SearchPageModel::Search search = {}, SongListPlayback* playback = nullptr,
             QWidget* parent = nullptr);
  ~SearchPage() override;

  SearchPageModel& model() { return *model_; }
  PageToolbar* toolbar() const { return toolbar_; }
  SongListView* songList() const { return songs_; }
  QWidget* historyBlock() const { return history_; }
  QWidget* statusBlock() const { return status_; }
  QWidget* artistsBlock() const { return artists_; }
  QWidget* albumsBlock() const { return albums_; }
  QWidget* songsHeading() const { return songsHeading_; }
  QToolButton* selectionButton() const { return selectionButton_; }
  QScrollArea* scrollArea() const { return scroll_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildHistory();
  QWidget* buildSongsHeading();
  QWidget* buildSelectionToolbar();
  void rebuildHistory();
  void rebuildResults();
  void redraw();

  std::unique_ptr<SearchPageModel> model_;
  SongListPlayback* playback_;
  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  PageToolbar* toolbar_ = nullptr;
  QWidget* history_ = nullptr;
  QWidget* chips_ = nullptr;
  QWidget* status_ = nullptr;
  EmptyListView* statusView_ = nullptr;
  QWidget* artists_ = nullptr;
  QWidget* albums_ = nullptr;
  QWidget* songsHeading_ = nullptr;
  QToolButton* selectionButton_ = nullptr;
  QToolButton* selectAllButton_ = nullptr;
  SongListModel* songRows_ = nullptr;
  SongListView* songs_ = nullptr;
  QWidget* songsFooter_ = nullptr;
  QString shownResultKeyword_;
  QPointer<QWidget> selectionToolbar_;
};

void registerSearchPage();

}  // namespace lirafon
