#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/now_playing/now_playing_actions.h"

class QLabel;
class QToolButton;

namespace lirafon {

class MarqueeText;
class PlaybackInfoNotifier;

// The artist and album line under the title: at most two lines, faded out at the end, with the
// artist and the album each a link of its own.
class SongHeaderLine : public QWidget {
  Q_OBJECT

 public:
  explicit SongHeaderLine(QWidget* parent = nullptr);

  // The album empty when there is none: "artist - " then. `withAlbum` false: the artist alone.
  void setParts(const QString& artist, const QString& album, bool withAlbum);
  QString text() const { return text_; }
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override;

 signals:
  void artistTapped();
  void albumTapped();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString text_;
  int artistLength_ = 0;
  bool withAlbum_ = false;
};

// The title, artist and album of the playing song with its heart and menu button, at the top of
// the now-playing page's controls. It follows the current queue entry; texts from the server are
// plain text.
class SongHeader : public QWidget {
  Q_OBJECT

 public:
  SongHeader(PlaybackInfoNotifier& info, NowPlayingActions actions, QWidget* parent = nullptr);

  QString shownTitle() const;
  QString shownLine() const;
  bool shownStarred() const { return starred_; }
  bool showsFileMarker() const;
  QToolButton* heartButton() const { return heart_; }
  QToolButton* menuButton() const { return menu_; }
  MarqueeText* title() const { return title_; }
  SongHeaderLine* line() const { return line_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();

  QPointer<PlaybackInfoNotifier> info_;
  NowPlayingActions actions_;
  MarqueeText* title_;
  QLabel* fileMarker_;
  SongHeaderLine* line_;
  QToolButton* heart_;
  QToolButton* menu_;
  bool starred_ = false;
  bool stale_ = false;
};

}  // namespace lirafon
