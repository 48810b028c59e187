/*
 * Reads albums and artists from the music server or from the local database. Each public read
 * builds one callable for either source and hands both, with the service's direct-mode flag, to
 * readServerOrLocal. On the server path the conditions are put into a query, and the answer is
 * converted to entities and stored before it is returned. On the database path the same conditions
 * are applied to stored rows, except for the two play-history album orders, which take none.
 */
#include "library/album_artist_repository.h"

#include <algorithm>

#include "library/album_store.h"
#include "library/artist_store.h"
#include "library/server_filters.h"
#include "library/server_read.h"
#include "library/sort_terms.h"

namespace lirafon {

namespace {

AlbumQuery albumQueryOf(const ServerFilterValues& values, const AlbumsOptions& options) {
  AlbumQuery query;
  query.pageSize = options.pageSize;
  query.page = options.page;
  // The terms keep the caller's order of sort types.
  for (const SortType type : options.sortTypes) {
    query.sort << sortTypeToSortField(type);
  }
  query.keyword = values.keyword;
  query.minRating = values.rating;
  query.years = values.years;
  query.artistId = values.artistId;
  query.starredOnly = values.favorite;
  return query;
}

QCoro::Task<std::optional<PageResult<AlbumEntity>>> albumsFromServer(std::shared_ptr<MusicService> service,
                                                                     AlbumsOptions options) {
  // The filters must be translated before the query can be built, as their values depend on the
  // kind of server.
  auto translating = serverFilterValues(service->serverType(), albumServerFilters(options.filters));
  const ServerFilterValues values = co_await translating;
  auto reading = service->getAlbums(albumQueryOf(values, options));
  const PageResult<Album> answer = co_await reading;
  QList<AlbumEntity> albums;
  for (const Album& album : answer.items) {
    albums << albumEntityFromAlbum(album);
  }
  // Storing finishes before the page is returned, so a caller that has the page can count on the
  // save having ended. An exception from the save leaves this coroutine in place of the page.
  auto storing = saveAlbums(albums);
  co_await storing;
  // Total, page number and page size are those the server answered with, not those asked for.
  co_return PageResult<AlbumEntity>{std::move(albums), answer.total, answer.page, answer.pageSize, answer.skipped};
}

QCoro::Task<PageResult<AlbumEntity>> wholePage(QCoro::Task<QList<AlbumEntity>> reading) {
  QList<AlbumEntity> albums = co_await reading;
  // Counted before the list is moved: braces are evaluated from left to right, so a size taken
  // inside them would be that of the moved-from list. The count serves as both total and page
  // size, which makes 30 albums page 1 of 30 with nothing after it.
  const int count = static_cast<int>(albums.size());
  co_return PageResult<AlbumEntity>{std::move(albums), count, 1, count};
}

QCoro::Task<PageResult<AlbumEntity>> albumsFromDatabase(MusicServerType kind, AlbumsOptions options) {
  // The play-history orders match anywhere in the list of sort types, and play time wins over play
  // count when both are present. Their readers get neither filters nor paging, so the result is
  // one whole page.
  if (options.sortTypes.contains(SortType::playTimeDesc)) {
    return wholePage(recentlyPlayedAlbums());
  }
  if (options.sortTypes.contains(SortType::playCountDesc)) {
    return wholePage(mostPlayedAlbums());
  }
  return localAlbumsPage(options.filters, options.page, options.pageSize, options.sortTypes, kind);
}

// What the artist list asks for, the stars on the server's scale.
struct ArtistConditions {
  std::optional<QString> keyword;
  std::optional<double> rating;
  bool favorite = false;
};

// Of several conditions of one type the last wins, except that one favorite condition is enough
// whatever its value. Conditions of other types are ignored.
ArtistConditions artistConditionsOf(const QList<ListFilter>& conditions, MusicServerType kind) {
  ArtistConditions read;
  for (const ListFilter& condition : conditions) {
    if (condition.type == FilterType::keyword) {
      read.keyword = condition.value.toString();
    } else if (condition.type == FilterType::stars) {
      // Stars run to 5, while servers have their own scale. On a scale of 10, 4 stars become 4 *
      // (10 / 5.0) = 8; on a scale of 5 they stay 4.
      read.rating = condition.value.toDouble() * (ratingScaleOf(kind) / 5.0);
    } else if (condition.type == FilterType::favorite) {
      read.favorite = true;
    }
  }
  return read;
}

// Conditions add up: an artist must pass each one that is set. An empty keyword matches any name,
// and an artist without a rating fails as soon as stars are asked for.
bool meets(const ArtistEntity& artist, const ArtistConditions& conditions) {
  if (conditions.keyword && !artist.name.contains(*conditions.keyword, Qt::CaseInsensitive)) {
    return false;
  }
  if (conditions.rating && !(artist.rating && static_cast<double>(*artist.rating) == *conditions.rating)) {
    return false;
  }
  return !conditions.favorite || artist.starred.has_value();
}

QCoro::Task<std::optional<QList<ArtistEntity>>> artistsFromServer(std::shared_ptr<MusicService> service,
                                                                  ArtistConditions conditions) {
  auto asking = service->getArtists(
      ArtistQuery{.keyword = conditions.keyword, .minRating = conditions.rating, .starredOnly = conditions.favorite});
  const QList<Artist> answer = co_await asking;
  QList<ArtistEntity> artists;
  artists.reserve(answer.size());
  for (const Artist& artist : answer) {
    artists << artistEntityFromArtist(artist);
  }
  auto storing = saveArtists(artists);
  co_await storing;
  // A stable sort keeps artists that compare as equal in the server's order. It runs after
  // storing, so it shapes only the returned list.
  std::stable_sort(artists.begin(), artists.end(), compareByIndexType);
  co_return artists;
}

QCoro::Task<QList<ArtistEntity>> artistsFromDatabase(ArtistConditions conditions) {
  auto reading = allArtists();
  QList<ArtistEntity> artists = co_await reading;
  // The read above takes no conditions, so the full list is loaded and narrowed in memory; the
  // order stays the one the store gave.
  artists.removeIf([&conditions](const ArtistEntity& artist) { return !meets(artist, conditions); });
  co_return artists;
}

// The artist is taken by value because the coroutine's frame then owns it; a reference could
// outlive its object across the co_await.
QCoro::Task<ArtistEntity> storeServerArtist(Artist artist) {
  const ArtistEntity entity = ArtistEntity::fromArtist(artist);
  auto storing = saveArtist(entity);
  co_await storing;
  co_return entity;
}

}  // namespace

QCoro::Task<PageResult<AlbumEntity>> albumsExt(std::shared_ptr<MusicService> service, AlbumsOptions options) {
  const MusicServerType kind = service->serverType();
  // The callables are plain lambdas that pass their captures by value to the coroutines, whose
  // frames then hold their own copies. The captured shared pointer keeps the service alive until
  // the callables are gone.
  auto task = readServerOrLocal<PageResult<AlbumEntity>>(
      QStringLiteral("albumsExt"), service->isDirectMode(), [service, options] { return albumsFromServer(service, options); },
      [kind, options] { return albumsFromDatabase(kind, options); });
  co_return co_await task;
}

QCoro::Task<std::optional<ArtistEntity>> artistDetailExt(std::shared_ptr<MusicService> service, QString artistId,
                                                         std::optional<QString> artistName) {
  // An audioStation server is asked by artist name when one is given: id "7" with name "Abc" gives
  // the key "Abc", while other kinds, or a call without a name, use "7". The same key serves the
  // server request, the deletion and the local lookup, so it must be settled once, up front.
  const QString key =
      service->serverType() == MusicServerType::audioStation && artistName ? *artistName : artistId;
  auto task = readServerOrLocal<std::optional<ArtistEntity>>(
      QStringLiteral("artistDetailExt"), service->isDirectMode(), [service, key] {
        // The server request starts here, as an argument; the deletion is passed as a callable and
        // runs only if detailFromServer calls it.
        return detailFromServer<ArtistEntity, Artist>(
            service->getArtist(key), [key] { return deleteArtist(key); }, storeServerArtist);
      },
      [key] { return findArtistById(key); });
  co_return co_await task;
}

QCoro::Task<QList<ArtistEntity>> artistsExt(std::shared_ptr<MusicService> service, QList<ListFilter> conditions) {
  // Both sources get the same conditions, with the stars already scaled, so the local comparison
  // expects stored ratings on the server's scale.
  const ArtistConditions read = artistConditionsOf(conditions, service->serverType());
  auto task = readServerOrLocal<QList<ArtistEntity>>(
      QStringLiteral("artistsExt"), service->isDirectMode(), [service, read] { return artistsFromServer(service, read); },
      [read] { return artistsFromDatabase(read); });
  co_return co_await task;
}

// The server path above uses this same conversion, so a change here also alters which album rows
// are stored.
AlbumEntity albumEntityFromAlbum(const Album& album) {
  return AlbumEntity::fromAlbum(album);
}

}  // namespace lirafon
