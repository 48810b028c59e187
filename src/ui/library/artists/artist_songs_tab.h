#pragma once

#include <QPointer>
#include <QWidget>

#include "core/enums.h"
#include "core/records/page_info.h"

class QStackedWidget;

namespace lirafon {

class EmptyListView;
class SongListController;
class SongListHeader;
class SongListModel;
class SongListPlayback;
class SongListView;

// The artist page's Songs tab: the list's play header ("Play All" or "Shuffle Play" with the
// artist's song count, the select button and the play-mode switch; "Select All" and "Finished"
// while selecting) over the rows; without rows, a spinner while they load, "No Data" once there
// are none and "Load Error" with a retry when they could not be read. While selecting, the tab's
// toolbar (download, delete, add to a playlist, remove from the favourites) takes the player
// bar's place.
class ArtistSongsTab : public QWidget {
  Q_OBJECT

 public:
  ArtistSongsTab(PageInfo source, SongListPlayback* playback, QWidget* parent = nullptr);
  ~ArtistSongsTab() override;

  SongListController& controller() { return *controller_; }
  SongListHeader* header() const { return header_; }
  SongListView* list() const { return list_; }
  EmptyListView* emptyView() const { return emptyView_; }
  QWidget* selectionToolbar() const { return selectionToolbar_; }

  // The play-mode switch: the artist lists play in this mode from now on, on later artist pages
  // too.
  void switchPlayMode(PlayMode mode);

 private:
  void redraw();

  SongListPlayback* playback_;
  SongListController* controller_;
  SongListModel* rows_;
  SongListHeader* header_;
  QStackedWidget* body_;
  SongListView* list_;
  EmptyListView* emptyView_;
  QPointer<QWidget> selectionToolbar_;
};

}  // namespace lirafon
