#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

#include "core/enums.h"
#include "library/list_filter.h"

namespace lirafon {

// The conditions of library filters as a server list request takes them. For Audio Station,
// `albumId` and `artistId` carry names.
struct ServerFilterValues {
  std::optional<QString> keyword;
  bool favorite = false;
  std::optional<double> rating;
  std::optional<QString> fileType;
  QList<int> years;
  std::optional<QString> albumId;
  std::optional<QString> artistId;
};

// Reads the filters in order, a later one overwriting what an earlier one set: keyword, favorite,
// album, albumName, artist, stars (times 2 on a server rating out of 10), fileType (lower case)
// and decade (every year of the range); the other types do not reach a server. Audio Station
// names albums and artists: an album filter becomes its stored row's first album artist, an
// artist filter its stored name (none without a row), an albumName filter the album; elsewhere
// album and artist filters carry their ids and albumName is ignored. Reads the album and artist
// rows for Audio Station, so it fails without the database.
QCoro::Task<ServerFilterValues> serverFilterValues(MusicServerType kind, QList<ListFilter> filters);

// The filters of an album list that reach the server: keyword, stars, favorite, artist, decade.
QList<ListFilter> albumServerFilters(const QList<ListFilter>& filters);

}  // namespace lirafon
