#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include "core/enums.h"
#include "core/records/album.h"
#include "core/records/album_entity.h"
#include "core/records/artist_entity.h"
#include "library/list_filter.h"
#include "servers/music_service.h"
#include "servers/page_result.h"

namespace lirafon {

// Album and artist reads through the repository rule (see readServerOrLocal).

struct AlbumsOptions {
  QList<SortType> sortTypes{SortType::addTimeDesc};
  QList<ListFilter> filters;
  int page = 1;
  int pageSize = 20;
};

// One page of albums. From the database, playTimeDesc and playCountDesc give the (up to 20)
// recently and most played albums as one whole page.
QCoro::Task<PageResult<AlbumEntity>> albumsExt(std::shared_ptr<MusicService> service, AlbumsOptions options = {});

// The artist by id, or for Audio Station by name when one is given; in direct mode an artist the
// server no longer has loses its row.
QCoro::Task<std::optional<ArtistEntity>> artistDetailExt(std::shared_ptr<MusicService> service, QString artistId,
                                                         std::optional<QString> artistName);

// The artists that meet every condition (keyword, stars, favorite; others are ignored). In
// direct mode the server's, stored and ordered by index letter; otherwise, or when that fails,
// the artist table's rows by index letter and name. A keyword matches names that contain it in
// any letter case; stars match the rating on the server's scale; favorite, a starred time.
QCoro::Task<QList<ArtistEntity>> artistsExt(std::shared_ptr<MusicService> service, QList<ListFilter> conditions = {});

// The album as a row without sync id.
AlbumEntity albumEntityFromAlbum(const Album& album);

}  // namespace lirafon
