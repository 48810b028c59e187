#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include <SQLiteCpp/Database.h>

#include "core/records/song_entity.h"

namespace lirafon {

// "SELECT a.*, <the local_song columns of b> FROM song a <join> local_song b ON a._id = b._id":
// the selection every song read starts from, so each read song carries its local state.
QString songWithStateSelect(const QString& join = QStringLiteral("LEFT JOIN"));

// Runs a song query on the database thread and turns each row into a SongEntity with its
// LocalSong.
QList<SongEntity> readSongEntities(SQLite::Database& connection, const QString& sql,
                                   const QVariantList& arguments = {});

}  // namespace lirafon
