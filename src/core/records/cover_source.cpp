#include "core/records/cover_source.h"

#include <QStringList>

#include "core/records/song.h"

namespace lirafon {

QString CoverSource::cacheKey() const {
  return QStringList{enumName(kind), id, albumName, artistText}.join(QLatin1Char('-'));
}

CoverSource albumCoverOf(const Song& song) {
  const QStringList& artists = song.albumArtists.isEmpty() ? song.artists : song.albumArtists;
  return CoverSource{CoverType::album, song.albumId, song.coverArtId.value_or(QString()), song.album,
                     artists.join(QLatin1Char('/'))};
}

}  // namespace lirafon
