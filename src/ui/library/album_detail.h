#pragma once

#include <QCoroTask>

#include <memory>
#include <optional>

#include "core/records/album_entity.h"

namespace lirafon {

class MusicService;

// The album's detail: the stored row outside direct mode; in direct mode the server's copy
// (Audio Station is asked by the stored title), stored, or none with the row deleted when the
// server no longer has it. A failed request is logged and answered by the stored row.
QCoro::Task<std::optional<AlbumEntity>> albumDetailExt(std::shared_ptr<MusicService> service, QString albumId);

// Writes one album row, keeping the cached cover path and checksum of the row it replaces
// where the new one has none.
QCoro::Task<void> saveAlbumEntity(AlbumEntity album);

}  // namespace lirafon
