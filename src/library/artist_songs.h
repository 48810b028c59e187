#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include "core/records/song_entity.h"

namespace lirafon {

// Every song of the artist through `songs` of the current server (artist filter, page size 0),
// highest rating first; none without a current server. Failures reach the caller.
QCoro::Task<QList<SongEntity>> everySongOfArtist(QString artistId);

}  // namespace lirafon
