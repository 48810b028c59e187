#include "lyrics/lyric_offset_store.h"

#include "library/library_database.h"
#include "library/sql_values.h"

namespace lirafon {

QCoro::Task<void> updateLyricOffset(QString songId, qint64 offset) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([songId, offset](SQLite::Database& c) {
    executeStatement(c, QStringLiteral("UPDATE local_song SET lyric_offset = ? WHERE _id = ?"),
                     {offset, songId});
  });
  co_await task;
}

}  // namespace lirafon
