#pragma once

#include <QString>

#include "core/enums.h"

namespace lirafon {

struct Song;

// What a cover is wanted for: the cover of an album, the image of an artist or the cover of one
// song.
struct CoverSource {
  CoverType kind = CoverType::album;
  QString id;
  // The server's cover-art id; for an artist, the artist's image address.
  QString coverArtId;
  QString albumName;
  QString artistText;

  // The kind, id, album name and artist text joined with "-": the same album and artist give
  // the same key. Never stored.
  QString cacheKey() const;

  bool operator==(const CoverSource&) const = default;
};

// The cover of the song's album, named by its album artists joined by "/" or, when it has none,
// by its artists.
CoverSource albumCoverOf(const Song& song);

}  // namespace lirafon
