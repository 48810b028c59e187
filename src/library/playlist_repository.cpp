/*
 * Reads playlists and their songs from a server, stores what comes, and changes playlists there.
 * The reads hand readServerOrLocal two functions, one that asks the server and stores its answer
 * and one that reads the stored rows, so the choice between them is made in one place.
 * playlistPages and relationsOf serve both the song pages and the refresh. refreshPlaylist and
 * removeSongsFromPlaylistByRange take the current server themselves and finish their server reads
 * before they write or change anything.
 */
#include "library/playlist_repository.h"

#include <QMap>
#include <QSet>

#include <algorithm>

#include <stdexcept>

#include "core/event_bus.h"
#include "core/records/playlist_song_relation.h"
#include "library/page_collection.h"
#include "library/playlist_changed_event.h"
#include "library/playlist_store.h"
#include "library/server_read.h"
#include "library/song_repository.h"
#include "library/sort_terms.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

// With a page size below 1, `page` is ignored: the whole list is collected, and the answer says
// page 1, page size 0 and total 0 whatever the server reported.
QCoro::Task<PageResult<Song>> playlistPages(std::shared_ptr<MusicService> service, QString playlistId,
                                            QList<SortOption> sort, int pageSize, int page) {
  if (pageSize >= 1) {
    auto task = service->getPlaylistSongs(playlistId, page, pageSize, sort);
    co_return co_await task;
  }
  auto task = collectEveryPage<Song>([service, playlistId, sort](int nextPage, int size) {
    return service->getPlaylistSongs(playlistId, nextPage, size, sort);
  });
  co_return co_await task;
}

QList<PlaylistSongRelation> relationsOf(const PageResult<Song>& answer, const QString& playlistId,
                                        const QString& playlistName) {
  QList<PlaylistSongRelation> relations;
  // The place of the page's first entry in the whole list, from 0: page 3 of 50 starts at 100. A
  // whole list has page 1 and page size 0, which gives 0, so its entries count on from the start.
  const qint64 firstIndex = static_cast<qint64>(answer.page - 1) * answer.pageSize;
  for (qsizetype i = 0; i < answer.items.size(); ++i) {
    const Song& song = answer.items.at(i);
    // Both ids are needed to store an entry. One bad entry fails the whole answer before any of it
    // is written, and the callers then fall back on the stored entries.
    if (!song.id || !song.removeId) {
      throw std::runtime_error("a playlist entry without song id or entry key: " + song.title.toStdString());
    }
    relations << PlaylistSongRelation{playlistId, playlistName, *song.id, song.title, firstIndex + i, *song.removeId};
  }
  return relations;
}

QCoro::Task<std::optional<PageResult<SongEntity>>> playlistSongsFromServer(std::shared_ptr<MusicService> service,
                                                                           QString playlistId, QString playlistName,
                                                                           int pageSize, SortType sortType, int page) {
  auto reading = playlistPages(service, playlistId, {sortTypeToSortField(sortType)}, pageSize, page);
  const PageResult<Song> answer = co_await reading;
  // Built before the stored entries are deleted below, so an answer that relationsOf rejects
  // leaves them in place for the local read.
  const QList<PlaylistSongRelation> relations = relationsOf(answer, playlistId, playlistName);
  // Only a whole read may forget the stored entries, since it brings all of them again. A single
  // page knows nothing of the entries outside it and just writes its own.
  if (pageSize < 1) {
    auto forgetting = deleteRelationsOfPlaylist(playlistId);
    co_await forgetting;
  }
  auto savingRelations = savePlaylistSongRelations(relations);
  co_await savingRelations;
  auto storing = storeServerSongs(songEntitiesFromSongs(answer.items));
  QList<SongEntity> stored = co_await storing;
  co_return PageResult<SongEntity>{std::move(stored), answer.total, answer.page, answer.pageSize, answer.skipped};
}

QCoro::Task<std::optional<QList<PlaylistEntity>>> playlistsFromServer(std::shared_ptr<MusicService> service) {
  auto reading = service->getPlaylists();
  const QList<Playlist> playlists = co_await reading;
  // An empty list counts as no answer, so the stored playlists are shown instead. Playlists that
  // are stored but not listed keep their rows, because this function writes and never deletes.
  if (playlists.isEmpty()) {
    co_return std::nullopt;
  }
  QList<PlaylistEntity> entities;
  for (const Playlist& playlist : playlists) {
    entities << PlaylistEntity::fromPlaylist(playlist);
  }
  auto storing = savePlaylistRows(entities);
  co_await storing;
  co_return entities;
}

QCoro::Task<PlaylistEntity> storeServerPlaylist(Playlist playlist) {
  const PlaylistEntity entity = PlaylistEntity::fromPlaylist(playlist);
  auto storing = savePlaylistRow(entity);
  co_await storing;
  co_return entity;
}

// The local side of playlistDetailExt: a failed server read gives no playlist rather than the
// stored row, so the caller never takes an old row for a fresh one.
QCoro::Task<std::optional<PlaylistEntity>> noPlaylist() {
  co_return std::nullopt;
}

// The entry positions of Audio Station keys; a key that is no position is left out.
QList<qint64> positionsOf(const QStringList& removeIds) {
  QList<qint64> positions;
  for (const QString& removeId : removeIds) {
    bool ok = false;
    const qint64 position = removeId.toLongLong(&ok);
    // "12" is kept as 12, while "abc" and "-1" are dropped.
    if (ok && position >= 0) {
      positions << position;
    }
  }
  return positions;
}

// The songs at the positions `lowest` to `highest` as the server lists them now, by position;
// throws when the server no longer has each of them.
QCoro::Task<QList<Song>> entriesInRange(std::shared_ptr<MusicService> service, QString playlistId, qint64 lowest,
                                        qint64 highest) {
  // Keyed by position, the entries come out in ascending order and a position sent twice counts
  // once, whatever order the server used within its pages.
  QMap<qint64, Song> byPosition;
  const QList<SortOption> sort{sortTypeToSortField(SortType::idAsc)};
  // Positions count from 0 and pages from 1. For 480 to 1020 this reads pages 480/500+1 = 1 to
  // 1020/500+1 = 3; the test below drops the entries of these pages that lie outside the range.
  for (qint64 page = lowest / kWholeListPageSize + 1; page <= highest / kWholeListPageSize + 1; ++page) {
    auto reading = service->getPlaylistSongs(playlistId, static_cast<int>(page), kWholeListPageSize, sort);
    const PageResult<Song> answer = co_await reading;
    for (const Song& song : answer.items) {
      bool ok = false;
      const qint64 position = song.removeId.value_or(QString()).toLongLong(&ok);
      if (ok && position >= lowest && position <= highest && song.id) {
        byPosition.insert(position, song);
      }
    }
  }
  // The map holds only distinct positions within the range, so the right size proves that there is
  // no gap: 3 to 7 needs 5 entries. removeSongsFromPlaylistByRange relies on this when it takes
  // entry i for position lowest + i.
  if (byPosition.size() != highest - lowest + 1) {
    throw std::runtime_error(QStringLiteral("playlist %1 no longer holds every entry from position %2 to %3; "
                                            "nothing was removed")
                                 .arg(playlistId)
                                 .arg(lowest)
                                 .arg(highest)
                                 .toStdString());
  }
  co_return byPosition.values();
}

// The first entry of a playlist as the server lists it by id: its relation and song to store, and
// the number of entries on that page.
struct FirstEntry {
  QList<PlaylistSongRelation> relations;
  QList<SongEntity> songs;
  qsizetype count = 0;
};

// A failed read (or an entry without song id or key) is logged as songsInPlaylist's, and the
// stored entries give the count.
QCoro::Task<FirstEntry> firstEntryOf(std::shared_ptr<MusicService> service, PlaylistEntity playlist) {
  const QString id = playlist.id.value_or(QString());
  try {
    auto reading = playlistPages(service, id, {sortTypeToSortField(SortType::idAsc)}, 1, 1);
    const PageResult<Song> answer = co_await reading;
    FirstEntry first{relationsOf(answer, id, playlist.name), songEntitiesFromSongs(answer.items), answer.items.size()};
    co_return first;
  } catch (const std::exception& error) {
    logReadError(QStringLiteral("songsInPlaylist"), error);
  }
  auto stored = localPlaylistSongsPage(1, 1, id, SortType::idAsc);
  const PageResult<SongEntity> page = co_await stored;
  // Only the count is taken from the stored entries. The empty lists keep the refresh from writing
  // old rows again as if the server had just sent them.
  co_return FirstEntry{{}, {}, page.items.size()};
}

}  // namespace

QCoro::Task<QList<PlaylistEntity>> playlistsExt(std::shared_ptr<MusicService> service) {
  auto task = readServerOrLocal<QList<PlaylistEntity>>(
      QStringLiteral("playlistsExt"), service->isDirectMode(), [service] { return playlistsFromServer(service); },
      [] { return allPlaylistRows(); });
  co_return co_await task;
}

QCoro::Task<std::optional<PlaylistEntity>> playlistDetailExt(std::shared_ptr<MusicService> service,
                                                             QString playlistId) {
  // A playlist the server does not have and a failed read take different ways: the first runs
  // deletePlaylistRow, the second ends in noPlaylist and leaves the row.
  auto task = readServerOrLocal<std::optional<PlaylistEntity>>(
      QStringLiteral("playlistDetailExt"), true, [service, playlistId] {
        return detailFromServer<PlaylistEntity, Playlist>(
            service->getPlaylist(playlistId), [playlistId] { return deletePlaylistRow(playlistId); },
            storeServerPlaylist);
      },
      noPlaylist);
  co_return co_await task;
}

QCoro::Task<PageResult<SongEntity>> songsInPlaylist(std::shared_ptr<MusicService> service, QString playlistId,
                                                    QString playlistName, int pageSize, SortType sortType, int page) {
  auto task = readServerOrLocal<PageResult<SongEntity>>(
      QStringLiteral("songsInPlaylist"), true,
      [=] { return playlistSongsFromServer(service, playlistId, playlistName, pageSize, sortType, page); },
      [=] { return localPlaylistSongsPage(page, pageSize, playlistId, sortType); });
  co_return co_await task;
}

QCoro::Task<void> refreshPlaylist(QString playlistId, PlaylistRefreshOptions options) {
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
  if (!service) {
    co_return;
  }
  // Without a function given, writing is allowed. It is asked again right before each write,
  // because a sync can be cancelled during the server reads that come before.
  const auto mayWrite = [&options] { return !options.mayWrite || options.mayWrite(); };
  std::optional<Playlist> detail;
  try {
    auto reading = service->getPlaylist(playlistId);
    detail = co_await reading;
  } catch (const std::exception& error) {
    logReadError(QStringLiteral("playlistDetailExt"), error);
    // A failure is no proof that the playlist is gone, so its row stays; only an answer without a
    // playlist leads to the deletion below.
    co_return;
  }
  if (!detail) {
    if (mayWrite()) {
      auto forgetting = deletePlaylistRow(playlistId);
      co_await forgetting;
    }
    co_return;
  }
  PlaylistEntity playlist = PlaylistEntity::fromPlaylist(*detail);
  // In direct mode this stays empty, and savePlaylistRefresh then writes the playlist row alone.
  FirstEntry first;
  if (!service->isDirectMode()) {
    auto reading = firstEntryOf(service, playlist);
    first = co_await reading;
    // Some servers list a playlist with a song count of 0 although it holds songs.
    if (playlist.songCount == 0) {
      // firstEntryOf asks for a page of one entry, so this tells an empty playlist from one with
      // songs and is not the true number.
      playlist.songCount = first.count;
    }
  }
  if (!mayWrite()) {
    co_return;
  }
  auto storing = savePlaylistRefresh(playlist, first.relations, first.songs, options.songsWrittenBySync);
  co_await storing;
  // Fired after the write has been awaited, so that a listener which reads the tables finds the
  // new row there.
  appEventBus().fire(PlaylistChangedEvent{playlist, OperationType::add});
}

QCoro::Task<bool> removeSongsFromPlaylistByRange(QString playlistId, QStringList removeIds) {
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
  if (!service) {
    co_return false;
  }
  const QList<qint64> positions = positionsOf(removeIds);
  // Without a position there is no range, and std::min_element below would give the end iterator,
  // which must not be dereferenced.
  if (positions.isEmpty()) {
    co_return false;
  }
  const qint64 lowest = *std::min_element(positions.begin(), positions.end());
  const qint64 highest = *std::max_element(positions.begin(), positions.end());
  auto reading = entriesInRange(service, playlistId, lowest, highest);
  const QList<Song> entries = co_await reading;
  const QSet<qint64> removed(positions.begin(), positions.end());
  PlaylistChanges changes;
  // For the keys 3, 5 and 7 the range is start "3" and length "5". The loop below then finds that
  // 4 and 6 were not asked for and adds their songs back by id.
  changes.removeEntries = {QString::number(lowest), QString::number(highest - lowest + 1)};
  for (qsizetype i = 0; i < entries.size(); ++i) {
    if (!removed.contains(lowest + i)) {
      // The id has a value here because entriesInRange leaves out songs without one.
      changes.addSongIds << *entries.at(i).id;
    }
  }
  auto updating = service->updatePlaylist(playlistId, changes);
  co_return co_await updating;
}

}  // namespace lirafon
