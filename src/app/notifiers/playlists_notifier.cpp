#include "app/notifiers/playlists_notifier.h"

#include <algorithm>

namespace lirafon {

void PlaylistsNotifier::setPlaylists(QList<PlaylistEntity> playlists) {
  playlists_ = std::move(playlists);
  emit changed();
}

void PlaylistsNotifier::onPlaylistChanged(const PlaylistEntity& playlist) {
  const auto found = std::find_if(playlists_.begin(), playlists_.end(),
                                  [&](const PlaylistEntity& held) { return held.id == playlist.id; });
  if (found != playlists_.end()) {
    *found = playlist;
  } else {
    playlists_.prepend(playlist);
  }
  emit changed();
}

}  // namespace lirafon
