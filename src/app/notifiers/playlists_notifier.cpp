#include "app/notifiers/playlists_notifier.h"

#include <QPointer>

#include <algorithm>

#include "core/background_task_event.h"
#include "core/event_bus.h"
#include "core/logger.h"
#include "core/settings/app_settings.h"
#include "core/settings/sort_type_settings.h"
#include "library/playlist_changed_event.h"
#include "library/playlist_repository.h"
#include "library/playlist_store.h"
#include "servers/server_manager.h"

namespace lirafon {

PlaylistsNotifier::PlaylistsNotifier(QObject* parent) : QObject(parent) {
  appEventBus().subscribe<PlaylistChangedEvent>(
      this, [this](const PlaylistChangedEvent& event) { onPlaylistChanged(event.playlist); });
  appEventBus().subscribe<BackgroundTaskEvent>(this, [this](const BackgroundTaskEvent& event) {
    if (event.type == BackgroundTaskType::loadingSongList && !event.active) {
      refreshPlaylistsWithSongs();
    }
  });
}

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

QCoro::Task<void> PlaylistsNotifier::refreshPlaylistsWithSongs() {
  const QPointer<PlaylistsNotifier> self(this);
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
  if (!service) {
    setPlaylists({});
    co_return;
  }
  auto listing = playlistsExt(service);
  QList<PlaylistEntity> playlists = co_await listing;
  if (!self) {
    co_return;
  }
  setPlaylists(playlists);
  const SortType sort = appSettings().sortTypeSettings().songListSongSortType;
  for (PlaylistEntity& playlist : playlists) {
    if (!playlist.id) {
      continue;
    }
    auto reading = songsInPlaylist(service, *playlist.id, playlist.name, 1, sort);
    const PageResult<SongEntity> page = co_await reading;
    if (!self) {
      co_return;
    }
    playlist.songs = page.items;
    if (page.total && *page.total != playlist.songCount) {
      playlist.songCount = *page.total;
      auto updating = updatePlaylistRow(playlist);
      co_await updating;
      if (!self) {
        co_return;
      }
    }
  }
  playlists_ = std::move(playlists);
  logDebug(QStringLiteral("finish"));
  emit changed();
}

}  // namespace lirafon
