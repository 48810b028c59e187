/*
 * Builds the SELECT that joins songs to their local state, ready for a caller's own WHERE and
 * ORDER BY, and turns the rows of such queries into records.
 */
#include "library/song_rows.h"

#include "core/records/local_song.h"
#include "library/sql_values.h"

namespace lirafon {

QString songWithStateSelect(const QString& join) {
  return QStringLiteral("SELECT a.*, %1 FROM song a %2 local_song b ON a._id = b._id")
      .arg(localSongColumns(QStringLiteral("b")), join);
}

QList<SongEntity> readSongEntities(SQLite::Database& connection, const QString& sql,
                                   const QVariantList& arguments) {
  return queryRecords(connection, sql, arguments, SongEntity::fromMap);
}

}  // namespace lirafon
