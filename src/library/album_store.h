#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

#include "core/enums.h"
#include "core/records/album_entity.h"
#include "library/list_filter.h"
#include "servers/page_result.h"

namespace lirafon {

// Reads and writes of the table album through `appDatabase`; every operation fails with
// DatabaseUnavailableError while it is absent.

// One page (from 1; page size 0 is everything) with the total count of the filtered albums.
// `serverType` sets the rating scale of a stars filter.
QCoro::Task<PageResult<AlbumEntity>> localAlbumsPage(QList<ListFilter> filters, int page,
                                                     int pageSize, QList<SortType> sortTypes,
                                                     MusicServerType serverType);
// The same with the current server's kind.
QCoro::Task<PageResult<AlbumEntity>> localAlbumsPage(QList<ListFilter> filters, int page,
                                                     int pageSize, QList<SortType> sortTypes);
// Up to 20 albums by the highest play count of their played songs.
QCoro::Task<QList<AlbumEntity>> mostPlayedAlbums();
// Up to 20 albums by the latest play of their songs.
QCoro::Task<QList<AlbumEntity>> recentlyPlayedAlbums();
QCoro::Task<std::optional<AlbumEntity>> findAlbumById(QString id);
QCoro::Task<int> deleteAlbum(QString id);
// Every album whose title or artists are LIKE "%keyword%", reported as page 1 of size 20.
QCoro::Task<PageResult<AlbumEntity>> searchAlbums(QString keyword);
// One transaction for the whole list.
QCoro::Task<void> saveAlbums(QList<AlbumEntity> albums);

}  // namespace lirafon
