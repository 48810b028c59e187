/*
 * Fills in a cover request from the song's album fields; a missing cover-art id becomes an empty
 * string.
 */
#include "ui/common/album_cover_of.h"

namespace lirafon {

CoverSource albumCoverOf(const SongEntity& song) {
  const QStringList artists = song.albumArtists.isEmpty() ? song.artists : song.albumArtists;
  return {CoverType::album, song.albumId, song.coverArtId.value_or(QString()), song.album,
          artists.join(QLatin1Char('/'))};
}

}  // namespace lirafon
