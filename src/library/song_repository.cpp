/*
 * Reads songs from a server or the local database and writes what servers answer, and ratings,
 * back to that database. songs and songDetailExt hand readServerOrLocal one way to each source. On
 * the server's way the filters become a SongQuery, songPages fetches, and storeServerSongs saves
 * the answer before it is returned. refreshStarredSongs takes that way directly. setSongRating and
 * refreshSongDetail work on the current service of ServerManager and both end in songDetailExt.
 */
#include "library/song_repository.h"

#include "core/event_bus.h"
#include "library/folder_store.h"
#include "library/page_collection.h"
#include "library/server_filters.h"
#include "library/server_read.h"
#include "library/song_store.h"
#include "library/song_updated_event.h"
#include "library/sort_terms.h"
#include "servers/run_server_action.h"
#include "servers/server_connection_monitor.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

// Audio Station cannot sort randomly after another order: such a list is asked without random,
// in one large page.
constexpr int kAudioStationMixedRandomPageSize = 2000;

// Changes both arguments in place, so it has to run before they are copied into a read. A list
// sorted by random alone is left as it is.
void applyAudioStationRandomRule(const MusicService& service, QList<SortType>& sortTypes, int& pageSize) {
  if (service.serverType() == MusicServerType::audioStation && sortTypes.size() > 1 &&
      sortTypes.contains(SortType::random)) {
    sortTypes.removeAll(SortType::random);
    pageSize = kAudioStationMixedRandomPageSize;
  }
}

// Page and page size stay unset here; songPages fills them in for each request.
SongQuery songQueryOf(const ServerFilterValues& values, const QList<SortType>& sortTypes) {
  SongQuery query;
  for (const SortType type : sortTypes) {
    query.sort << sortTypeToSortField(type);
  }
  query.random = sortTypes.contains(SortType::random);
  query.keyword = values.keyword;
  query.starredOnly = values.favorite;
  query.minRating = values.rating;
  query.fileType = values.fileType;
  query.years = values.years;
  query.albumId = values.albumId;
  query.artistId = values.artistId;
  return query;
}

QCoro::Task<PageResult<Song>> songPages(std::shared_ptr<MusicService> service, SongQuery query, int pageSize,
                                        int page) {
  if (pageSize >= 1) {
    query.pageSize = pageSize;
    query.page = page;
    auto task = service->getSongs(query);
    co_return co_await task;
  }
  auto task = collectEveryPage<Song>([service, query](int nextPage, int size) {
    // Each request gets its own copy, since the captured query is const and is shared by all the
    // pages.
    SongQuery pageQuery = query;
    pageQuery.page = nextPage;
    pageQuery.pageSize = size;
    return service->getSongs(pageQuery);
  });
  co_return co_await task;
}

// A request that throws leaves before anything is stored. The songs returned are the stored ones,
// while total, page and page size are the server's own figures.
QCoro::Task<std::optional<PageResult<SongEntity>>> songsFromServer(std::shared_ptr<MusicService> service,
                                                                   int pageSize, SongsOptions options) {
  auto translating = serverFilterValues(service->serverType(), options.filters);
  const ServerFilterValues values = co_await translating;
  auto reading = songPages(service, songQueryOf(values, options.sortTypes), pageSize, options.page);
  const PageResult<Song> answer = co_await reading;
  auto storing = storeServerSongs(songEntitiesFromSongs(answer.items));
  QList<SongEntity> stored = co_await storing;
  co_return PageResult<SongEntity>{std::move(stored), answer.total, answer.page, answer.pageSize, answer.skipped};
}

QCoro::Task<SongEntity> storeServerSong(Song song) {
  auto storing = storeServerSongs({SongEntity::fromSong(song)});
  const QList<SongEntity> stored = co_await storing;
  // storeServerSongs gives back the list it was handed, here of one song, so first() has something
  // to read.
  auto attaching = attachLocalSongState(stored.first());
  co_return co_await attaching;
}

}  // namespace

QCoro::Task<PageResult<SongEntity>> songs(std::shared_ptr<MusicService> service, int pageSize,
                                          SongsOptions options) {
  const bool askServer = service->isDirectMode() || options.force;
  if (askServer) {
    // Done before the lambdas below copy the options, so the database answer after a server
    // failure also goes without random and uses the changed page size. A read that starts at the
    // database keeps both as given.
    applyAudioStationRandomRule(*service, options.sortTypes, pageSize);
  }
  const MusicServerType kind = service->serverType();
  auto task = readServerOrLocal<PageResult<SongEntity>>(
      QStringLiteral("songs"), askServer, [service, pageSize, options] { return songsFromServer(service, pageSize, options); },
      [kind, pageSize, options] {
        // A negative page size such as -1 becomes 0, the local read's value for every song.
        return localSongsPage(options.filters, options.page, std::max(pageSize, 0), options.sortTypes, kind);
      });
  co_return co_await task;
}

QCoro::Task<int> refreshStarredSongs(std::shared_ptr<MusicService> service) {
  SongsOptions options;
  options.filters = {ListFilter{FilterType::favorite, true}};
  // Goes past songs() and its database fallback: a failure has to throw here, or the marks would
  // be replaced from stored songs instead of the server's.
  auto reading = songsFromServer(service, 0, options);
  const std::optional<PageResult<SongEntity>> starred = co_await reading;
  // songsFromServer either throws or gives a value, so an empty list means that the server has no
  // favourites.
  const QList<SongEntity> songs = starred ? starred->items : QList<SongEntity>{};
  auto replacing = replaceStarredMarks(songs);
  co_await replacing;
  co_return static_cast<int>(songs.size());
}

QCoro::Task<std::optional<SongEntity>> songDetailExt(std::shared_ptr<MusicService> service, QString id) {
  auto task = readServerOrLocal<std::optional<SongEntity>>(
      QStringLiteral("songDetailExt"), service->isDirectMode(), [service, id] {
        return detailFromServer<SongEntity, Song>(
            service->getSong(id), [id] { return deleteSongRow(id); }, storeServerSong);
      },
      [id] { return findSongById(id); });
  co_return co_await task;
}

QCoro::Task<SongEntity> refreshSongDetail(SongEntity song) {
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
  if (!service || !isOnline()) {
    co_return song;
  }
  auto task = songDetailExt(service, song.id.value_or(QString()));
  std::optional<SongEntity> fresh = co_await task;
  // A lookup that finds nothing leaves the caller with the song it passed in.
  co_return fresh ? std::move(*fresh) : std::move(song);
}

QCoro::Task<std::optional<SongEntity>> setSongRating(QString songId, int rating) {
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
  if (!service || !isOnline()) {
    co_return std::nullopt;
  }
  // A server may answer that it did not take the rating without failing the request.
  const auto accepted = std::make_shared<bool>(false);
  // The result of runServerAction does not carry the server's own yes or no, so that comes out
  // through the shared flag, which both coroutines keep alive.
  auto rateAction = runServerAction([service, songId, rating, accepted]() -> QCoro::Task<void> {
    auto task = service->setRating(rating, RatingTarget{.songId = songId});
    *accepted = co_await task;
  });
  const bool rated = co_await rateAction;
  if (!rated || !*accepted) {
    co_return std::nullopt;
  }
  // The mirror would otherwise give the rating from before until the next sync.
  if (!service->isDirectMode()) {
    auto finding = findSongById(songId);
    // Only a row that is already stored gets the rating; a song missing from the database is not
    // added.
    if (std::optional<SongEntity> row = co_await finding) {
      row->rating = rating;
      auto saving = saveSong(*row);
      co_await saving;
    }
  }
  // For a mirrored profile this reads the row saved above, so the save must have finished; in
  // direct mode it asks the server.
  auto reading = songDetailExt(service, songId);
  std::optional<SongEntity> song = co_await reading;
  if (song) {
    appEventBus().fire(SongUpdatedEvent{.song = song});
  }
  co_return song;
}

QCoro::Task<QList<SongEntity>> storeServerSongs(QList<SongEntity> songs) {
  auto folders = saveFoldersFromPaths(songs);
  co_await folders;
  // Has to follow the folder step, which puts the folder ids into this coroutine's own list; the
  // other way round the rows would be written without them.
  auto saving = saveSongs(songs);
  co_await saving;
  co_return songs;
}

// Keeps order and count, so the rows follow the sequence in which the server listed the songs.
QList<SongEntity> songEntitiesFromSongs(const QList<Song>& songs) {
  QList<SongEntity> entities;
  entities.reserve(songs.size());
  for (const Song& song : songs) {
    entities << songEntityFromSong(song);
  }
  return entities;
}

}  // namespace lirafon
