#include "library/server_filters.h"

#include "core/records/year_range.h"
#include "library/album_store.h"
#include "library/artist_store.h"

namespace lirafon {

namespace {

QList<int> yearsOf(const QVariant& value) {
  QList<int> years;
  if (value.metaType() != QMetaType::fromType<YearRange>()) {
    return years;
  }
  const YearRange range = value.value<YearRange>();
  for (qint64 year = range.min; year <= range.max; ++year) {
    years << static_cast<int>(year);
  }
  return years;
}

// The first album artist of the stored album, none without one.
QCoro::Task<std::optional<QString>> firstAlbumArtistOf(QString albumId) {
  auto task = findAlbumById(albumId);
  const std::optional<AlbumEntity> album = co_await task;
  if (!album || album->albumArtists.isEmpty()) {
    co_return std::nullopt;
  }
  co_return album->albumArtists.first();
}

QCoro::Task<std::optional<QString>> storedArtistName(QString artistId) {
  auto task = findArtistById(artistId);
  const std::optional<ArtistEntity> artist = co_await task;
  co_return artist ? std::optional(artist->name) : std::nullopt;
}

}  // namespace

QCoro::Task<ServerFilterValues> serverFilterValues(MusicServerType kind, QList<ListFilter> filters) {
  const bool audioStation = kind == MusicServerType::audioStation;
  const double ratingFactor = ratingScaleOf(kind) == 10.0 ? 2.0 : 1.0;
  ServerFilterValues values;
  for (const ListFilter& filter : filters) {
    const QString text = filter.value.toString();
    switch (filter.type) {
      case FilterType::keyword:
        values.keyword = text;
        break;
      case FilterType::favorite:
        values.favorite = true;
        break;
      case FilterType::album:
        if (audioStation) {
          auto task = firstAlbumArtistOf(text);
          const std::optional<QString> albumArtist = co_await task;
          if (albumArtist) {
            values.artistId = albumArtist;
          }
        } else {
          values.albumId = text;
        }
        break;
      case FilterType::albumName:
        if (audioStation) {
          values.albumId = text;
        }
        break;
      case FilterType::artist:
        if (audioStation) {
          auto task = storedArtistName(text);
          values.artistId = co_await task;
        } else {
          values.artistId = text;
        }
        break;
      case FilterType::stars:
        values.rating = filter.value.toDouble() * ratingFactor;
        break;
      case FilterType::fileType:
        values.fileType = text.toLower();
        break;
      case FilterType::decade:
        if (filter.value.metaType() == QMetaType::fromType<YearRange>()) {
          values.years = yearsOf(filter.value);
        }
        break;
      default:
        break;
    }
  }
  co_return values;
}

QList<ListFilter> albumServerFilters(const QList<ListFilter>& filters) {
  QList<ListFilter> kept;
  for (const ListFilter& filter : filters) {
    switch (filter.type) {
      case FilterType::keyword:
      case FilterType::stars:
      case FilterType::favorite:
      case FilterType::artist:
      case FilterType::decade:
        kept << filter;
        break;
      default:
        break;
    }
  }
  return kept;
}

}  // namespace lirafon
