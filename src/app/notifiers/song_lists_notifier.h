#pragma once

#include <QList>
#include <QObject>

#include "core/records/song_entity.h"

namespace lirafon {

// The two short lists that belong to the song now playing: the server's similar songs (at most
// 3) and the songs of its artist by rating, highest first (at most 30), with whether they are
// being refilled. The now-playing screens fill them for each new current song.
class SongListsNotifier : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  const QList<SongEntity>& similarSongs() const { return similarSongs_; }
  const QList<SongEntity>& artistSongs() const { return artistSongs_; }
  bool loading() const { return loading_; }

  void setLists(QList<SongEntity> similarSongs, QList<SongEntity> artistSongs) {
    similarSongs_ = std::move(similarSongs);
    artistSongs_ = std::move(artistSongs);
    emit changed();
  }
  void setLoading(bool loading) {
    loading_ = loading;
    emit changed();
  }
  // Tells the watchers to redraw (a song was queued).
  void notify() { emit changed(); }

 signals:
  void changed();

 private:
  QList<SongEntity> similarSongs_;
  QList<SongEntity> artistSongs_;
  bool loading_ = false;
};

}  // namespace lirafon
