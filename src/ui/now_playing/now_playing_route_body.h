#pragma once

#include <QList>
#include <QPointer>
#include <QStackedWidget>
#include <QWidget>

#include "app/notifiers/song_lists_notifier.h"
#include "ui/now_playing/now_playing_layout.h"

namespace lirafon {

class LyricsPanel;
class NowPlayingArtwork;
class NowPlayingControlColumn;
class NowPlayingPageController;
struct NowPlayingServices;

// The tabs of the now-playing page: one shown at a time, following the controller's selection; a
// sideways turn of the wheel (a two-finger swipe) moves to the tab beside while swiping is on.
class NowPlayingTabView : public QStackedWidget {
  Q_OBJECT

 public:
  NowPlayingTabView(NowPlayingPageController& controller, QWidget* parent = nullptr);

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  NowPlayingPageController& controller_;
  int sideways_ = 0;
};

// The left half of the wide landscape page: the artwork over the control column while the
// column keeps more than 116 px, the column alone below that (wideLandscapeSplit).
class WideLandscapeColumn : public QWidget {
  Q_OBJECT

 public:
  WideLandscapeColumn(NowPlayingArtwork* artwork, NowPlayingControlColumn* controls, QWidget* parent = nullptr);

  WideLandscapeSplit split() const { return split_; }

 signals:
  void splitChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  NowPlayingArtwork* artwork_;
  NowPlayingControlColumn* controls_;
  WideLandscapeSplit split_;
};

// The body of the tabbed now-playing page: the tab view beside the controls in landscape (the
// wide landscape half with the artwork above them), above them in portrait. It is built again
// when the window's layout class changes and follows the current queue entry in place.
class NowPlayingRouteBody : public QWidget {
  Q_OBJECT

 public:
  NowPlayingRouteBody(NowPlayingPageController& controller, const NowPlayingServices& services,
                      SongListsNotifier& lists, QWidget* parent = nullptr);

  QList<NowPlayingTab> tabs() const { return tabs_; }
  NowPlayingTabView* tabView() const { return tabView_; }
  NowPlayingControlColumn* controlColumn() const { return controls_; }
  // The artwork of the wide landscape column; null in the other layouts.
  NowPlayingArtwork* columnArtwork() const { return columnArtwork_; }
  WideLandscapeColumn* wideColumn() const { return wideColumn_; }
  LyricsPanel* lyricsPanel() const { return lyricsPanel_; }
  bool landscape() const { return landscape_; }

  void rebuild();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildTab(NowPlayingTab tab);
  void refreshItem();
  void showSelectedTab();
  // The disc turns only while one of the artworks is in sight.
  void followArtworkInSight();

  NowPlayingPageController& controller_;
  const NowPlayingServices& services_;
  QPointer<SongListsNotifier> lists_;
  QList<NowPlayingTab> tabs_;
  QWidget* content_ = nullptr;
  NowPlayingTabView* tabView_ = nullptr;
  NowPlayingControlColumn* controls_ = nullptr;
  NowPlayingArtwork* columnArtwork_ = nullptr;
  NowPlayingArtwork* tabArtwork_ = nullptr;
  WideLandscapeColumn* wideColumn_ = nullptr;
  LyricsPanel* lyricsPanel_ = nullptr;
  bool landscape_ = true;
  bool wide_ = true;
  bool itemStale_ = false;
};

}  // namespace lirafon
