#pragma once

#include <QList>
#include <QObject>

#include <QCoroTask>

#include "core/records/playlist_entity.h"

namespace lirafon {

// The playlists the sidebar and the playlist pickers show. A playlist read again
// (PlaylistChangedEvent) takes its place in the list; the end of a playlist load
// (BackgroundTaskEvent of type loadingSongList that is no longer active) reloads them all.
class PlaylistsNotifier : public QObject {
  Q_OBJECT

 public:
  explicit PlaylistsNotifier(QObject* parent = nullptr);

  const QList<PlaylistEntity>& playlists() const { return playlists_; }
  void setPlaylists(QList<PlaylistEntity> playlists);
  // A playlist read again: it takes the place of the one with its id, or comes first when the
  // list has none. Notifies in both cases.
  void onPlaylistChanged(const PlaylistEntity& playlist);
  // Every playlist of the current server (the stored ones outside direct mode), shown at once,
  // then each one's first song in the stored sort, one playlist after the other; a playlist
  // whose count differs from the total its first page reports takes that total, stored. Empty
  // without a current server. Notifies after the list and again at the end; a failed read is
  // logged and leaves the rest in place.
  QCoro::Task<void> refreshPlaylistsWithSongs();

 signals:
  void changed();

 private:
  QList<PlaylistEntity> playlists_;
};

}  // namespace lirafon
