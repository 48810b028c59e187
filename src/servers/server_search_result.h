#pragma once

#include <QList>

#include "core/records/album.h"
#include "core/records/artist.h"
#include "core/records/song.h"

namespace lirafon {

struct ServerSearchResult {
  QList<Song> songs;
  QList<Album> albums;
  QList<Artist> artists;
};

}  // namespace lirafon
