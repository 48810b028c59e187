#include "library/album_artist_repository.h"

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
  auto translating = serverFilterValues(service->serverType(), albumServerFilters(options.filters));
  const ServerFilterValues values = co_await translating;
  auto reading = service->getAlbums(albumQueryOf(values, options));
  const PageResult<Album> answer = co_await reading;
  QList<AlbumEntity> albums;
  for (const Album& album : answer.items) {
    albums << albumEntityFromAlbum(album);
  }
  auto storing = saveAlbums(albums);
  co_await storing;
  co_return PageResult<AlbumEntity>{std::move(albums), answer.total, answer.page, answer.pageSize, answer.skipped};
}

QCoro::Task<PageResult<AlbumEntity>> wholePage(QCoro::Task<QList<AlbumEntity>> reading) {
  QList<AlbumEntity> albums = co_await reading;
  const int count = static_cast<int>(albums.size());
  co_return PageResult<AlbumEntity>{std::move(albums), count, 1, count};
}

QCoro::Task<PageResult<AlbumEntity>> albumsFromDatabase(MusicServerType kind, AlbumsOptions options) {
  if (options.sortTypes.contains(SortType::playTimeDesc)) {
    return wholePage(recentlyPlayedAlbums());
  }
  if (options.sortTypes.contains(SortType::playCountDesc)) {
    return wholePage(mostPlayedAlbums());
  }
  return localAlbumsPage(options.filters, options.page, options.pageSize, options.sortTypes, kind);
}

QCoro::Task<ArtistEntity> storeServerArtist(Artist artist) {
  const ArtistEntity entity = ArtistEntity::fromArtist(artist);
  auto storing = saveArtist(entity);
  co_await storing;
  co_return entity;
}

}  // namespace

QCoro::Task<PageResult<AlbumEntity>> albumsExt(std::shared_ptr<MusicService> service, AlbumsOptions options) {
  const MusicServerType kind = service->serverType();
  auto task = readServerOrLocal<PageResult<AlbumEntity>>(
      QStringLiteral("albumsExt"), service->isDirectMode(), [service, options] { return albumsFromServer(service, options); },
      [kind, options] { return albumsFromDatabase(kind, options); });
  co_return co_await task;
}

QCoro::Task<std::optional<ArtistEntity>> artistDetailExt(std::shared_ptr<MusicService> service, QString artistId,
                                                         std::optional<QString> artistName) {
  const QString key =
      service->serverType() == MusicServerType::audioStation && artistName ? *artistName : artistId;
  auto task = readServerOrLocal<std::optional<ArtistEntity>>(
      QStringLiteral("artistDetailExt"), service->isDirectMode(), [service, key] {
        return detailFromServer<ArtistEntity, Artist>(
            service->getArtist(key), [key] { return deleteArtist(key); }, storeServerArtist);
      },
      [key] { return findArtistById(key); });
  co_return co_await task;
}

AlbumEntity albumEntityFromAlbum(const Album& album) {
  return AlbumEntity::fromAlbum(album);
}

}  // namespace lirafon
