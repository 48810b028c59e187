#pragma once

#include <QList>
#include <QObject>

#include "core/records/playlist_entity.h"

namespace lirafon {

// The playlists the sidebar and the playlist pickers show.
class PlaylistsNotifier : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  const QList<PlaylistEntity>& playlists() const { return playlists_; }
  void setPlaylists(QList<PlaylistEntity> playlists);
  // A playlist read again: it takes the place of the one with its id, or comes first when the
  // list has none. Notifies in both cases.
  void onPlaylistChanged(const PlaylistEntity& playlist);

 signals:
  void changed();

 private:
  QList<PlaylistEntity> playlists_;
};

}  // namespace lirafon
