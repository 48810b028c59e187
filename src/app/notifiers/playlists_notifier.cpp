/*
 * Holds a list of playlists and refreshes it in two passes: first the whole listing, then one song
 * and a corrected count for each entry. Both passes suspend, and meanwhile an event or another
 * refresh can alter the list, or the notifier can be destroyed. Results of the second pass are
 * therefore put back by id and not by position, and the notifier is checked for after the reads
 * before it is touched.
 */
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
    // A QCoro task starts at once and runs on when its returned object is dropped, so the refresh
    // needs no owner here.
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
  QPointer<PlaylistsNotifier> self(this);
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
  QList<PlaylistEntity> playlists;
  if (service) {
    try {
      auto listing = playlistsExt(service);
      playlists = co_await listing;
    } catch (const std::exception& error) {
      logError(QStringLiteral("refreshPlaylistsWithSongs error: ") + QString::fromUtf8(error.what()));
    }
  }
  if (!self) {
    co_return;
  }
  setPlaylists(playlists);
  if (!service) {
    co_return;
  }
  const SortType sort = appSettings().sortTypeSettings().songListSongSortType;
  // Walks the local listing with a copy of each entry: playlists_ can be replaced during an await,
  // which would leave references into it dangling.
  for (PlaylistEntity playlist : playlists) {
    try {
      auto reading = songsInPlaylist(service, playlist.id.value_or(QString()), playlist.name, 1, sort);
      const PageResult<SongEntity> first = co_await reading;
      // A kind that answers a playlist whole (Subsonic) gives more than the one asked for.
      playlist.songs = first.items.mid(0, 1);
      // A reported total of 12 against a count of 10 sets 12 and stores the row; a page without a
      // total leaves the count alone.
      if (first.total && *first.total != playlist.songCount) {
        playlist.songCount = *first.total;
        auto storing = updatePlaylistRow(playlist);
        co_await storing;
      }
    } catch (const std::exception& error) {
      logError(QStringLiteral("refreshPlaylistsWithSongs error: ") + QString::fromUtf8(error.what()));
    }
    if (!self) {
      co_return;
    }
    const auto held = std::find_if(playlists_.begin(), playlists_.end(),
                                   [&](const PlaylistEntity& entry) { return entry.id == playlist.id; });
    // A playlist that left the list during the reads is not put back.
    if (held != playlists_.end()) {
      *held = playlist;
    }
  }
  logDebug(QStringLiteral("finish"));
  emit changed();
}

}  // namespace lirafon
