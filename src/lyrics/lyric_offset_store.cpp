#include "lyrics/lyric_offset_store.h"

#include "library/library_database.h"
#include "library/sql_values.h"

namespace lirafon {

QCoro::Task<void> updateLyricOffset(QString songId, qint64 offset) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([songId, offset](SQLite::Database& c) {
    executeStatement(c,
                     QStringLiteral("INSERT INTO local_song (_id, lyric_offset) VALUES (?, ?) "
                                    "ON CONFLICT (_id) DO UPDATE SET lyric_offset = excluded.lyric_offset"),
                     {songId, offset});
  });
  co_await task;
}

}  // namespace lirafon
