#pragma once

#include <QList>

#include <optional>

#include "core/records/album_entity.h"
#include "core/records/artist_entity.h"
#include "core/records/song_entity.h"

namespace lirafon {

// Fired on `appEventBus` when library items changed, so open lists refresh them; each field is
// set only for what changed.
struct SongUpdatedEvent {
  std::optional<SongEntity> song;
  std::optional<QList<SongEntity>> songs;
  std::optional<ArtistEntity> artist;
  std::optional<AlbumEntity> album;
};

}  // namespace lirafon
