#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "app/app_icons.h"
#include "core/enums.h"
#include "core/records/song_entity.h"
#include "core/records/cover_source.h"

namespace lirafon {

class ScreenPlayback;
struct SongUpdatedEvent;

// What a tile of the song menu does.
enum class SongMenuAction { playNext, add, remove, download, deleteFile, timer, speed, artist, album, info };

// One tile as the menu draws it.
struct SongMenuTile {
  SongMenuAction action;
  AppIcon icon;
  QString label;
  bool enabled = true;

  bool operator==(const SongMenuTile&) const = default;
};

// The state behind the song menu: the copy of its song (replaced by the refreshed one that a
// SongUpdatedEvent brings), the header's rating or artist line, the tiles of its two grids with
// their labels and whether they are shown and enabled, and the three actions that stay in the
// menu (rating, favourite) or need no other view (play next).
class SongMenuModel : public QObject {
  Q_OBJECT

 public:
  // What the menu reads around it.
  struct Services {
    // The kind of the current server profile; none without one.
    std::function<std::optional<MusicServerType>()> serverKind;
    // The id of the queue's current song, none when none is current.
    std::function<std::optional<QString>()> currentSongId;
    // The end of a counting sleep timer.
    std::function<std::optional<QDateTime>()> sleepTimerEnd;
    std::function<QDateTime()> now;

    static Services ofProcess();
  };

  SongMenuModel(SongEntity song, bool removable, ScreenPlayback& playback, Services services,
                QObject* parent = nullptr);

  const SongEntity& song() const { return song_; }
  QString songId() const { return song_.id.value_or(QString()); }
  bool removable() const { return removable_; }
  bool ratingBusy() const { return ratingBusy_; }
  ScreenPlayback& playback() const { return playback_; }

  // The header: the album's cover, and under the title either the rating bar (every kind but
  // Jellyfin and Emby) or the artists and the album.
  CoverSource cover() const;
  bool showsRating() const;
  // Jellyfin, Emby and Plex rate out of 10: half stars, the stored rating halved.
  bool ratesOutOfTen() const;
  double shownStars() const;
  QString artistAlbumText() const;
  bool favourite() const { return song_.starred.has_value(); }

  QList<SongMenuTile> actionTiles() const;
  QList<SongMenuTile> linkTiles() const;
  // "Timer", or the remaining hours and minutes of a counting timer as the menu was built.
  QString timerLabel() const;

  // The rating bar's choice (0 to 5 stars): shown at once, sent, and put back when the server
  // did not take it.
  QCoro::Task<void> rate(double stars);
  // Marks the song as a favourite, or unmarks it; the refreshed song follows by event.
  QCoro::Task<void> toggleFavourite();
  // The song plays right after the current one ("Operation successful").
  void playNext();

 signals:
  void changed();

 private:
  void onSongUpdated(const SongUpdatedEvent& event);
  bool hasLocalFile() const;
  bool hasDownload() const;

  SongEntity song_;
  bool removable_;
  ScreenPlayback& playback_;
  Services services_;
  bool ratingBusy_ = false;
  QString timerLabel_;
};

}  // namespace lirafon
