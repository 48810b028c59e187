#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

#include "app/app_icons.h"
#include "core/enums.h"
#include "core/records/page_info.h"
#include "ui/library/paged_list_loader.h"

class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace lirafon {

class CoverView;
class PageToolbar;
class SongListHeader;
class SongListModel;
class SongListPageModel;
class SongListPlayback;
class SongListView;

// The page of the route "/songs": the songs of one source (all songs, downloaded songs,
// favourites, daily suggestions, an album, a playlist, a folder). Under its toolbar (title and
// "More"), a header with the cover and the titles that scrolls away, the pinned list header,
// then the rows; the list's selection toolbar takes the player bar's place while selecting.
class LibrarySongListPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMenuDelayMs = 200;

  LibrarySongListPage(QString key, PageInfo pageInfo, SongListPlayback* playback = nullptr,
                      SongSourcePageLoad load = {}, QWidget* parent = nullptr);
  ~LibrarySongListPage() override;

  const QString& key() const { return key_; }
  SongListPageModel& model() { return *model_; }
  SongListView* listView() const { return list_; }
  SongListHeader* listHeader() const { return listHeader_; }
  QWidget* selectionToolbar() const { return selectionToolbar_; }
  // The toolbar's title: the page title once the header has scrolled away, else "Folders" for
  // folders and "Playlist" for the others.
  QString toolbarTitle() const;
  // The more menu's entries, built for the current state (shown only outside selection mode).
  QStringList moreMenuLabels();
  void openMoreMenu();
  // Runs a menu choice 200 ms later, once the menu has closed: refresh or deleteAll (the
  // others belong to pages not built here and do nothing).
  void runMenuAction(PopupMenuType action);

 private:
  struct MenuEntry {
    QString label;
    AppIcon icon;
    std::function<void()> action;
  };
  QList<MenuEntry> moreMenuEntries();
  QWidget* buildHeader();
  QWidget* buildSelectionToolbar();
  void redraw();
  void rebuildToolbar();
  void playAll();
  QCoro::Task<void> deleteAll();
  QCoro::Task<void> refreshUnderToast();
  bool coverChanged();

  QString key_;
  SongListPlayback* playback_;
  std::unique_ptr<SongListPageModel> model_;
  SongListModel* rows_;
  QVBoxLayout* column_;
  PageToolbar* toolbar_ = nullptr;
  QString shownTitle_;
  QWidget* header_;
  CoverView* cover_;
  QString coverAlbumId_;
  QLabel* title_;
  QLabel* subtitle_;
  SongListHeader* listHeader_;
  QStackedWidget* body_;
  SongListView* list_;
  QWidget* emptyView_;
  QPointer<QWidget> selectionToolbar_;
};

// Registers the page with the route table (each location its own page) and gives the shell the
// favourite toggle of the playing song.
void registerLibrarySongListPage();

}  // namespace lirafon
