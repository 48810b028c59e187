#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

#include "core/records/artist_entity.h"

namespace lirafon {

// Reads and writes of the table artist through `appDatabase`; every operation fails with
// DatabaseUnavailableError while it is absent.

// Every artist by index letter, then name.
QCoro::Task<QList<ArtistEntity>> allArtists();
// Names LIKE "%keyword%", unordered.
QCoro::Task<QList<ArtistEntity>> searchArtists(QString keyword);
QCoro::Task<std::optional<ArtistEntity>> findArtistById(QString id);
// Inserts or replaces the row; returns its rowid.
QCoro::Task<qint64> saveArtist(ArtistEntity artist);
QCoro::Task<int> deleteArtist(QString id);
// One transaction for the whole list.
QCoro::Task<void> saveArtists(QList<ArtistEntity> artists);

}  // namespace lirafon
