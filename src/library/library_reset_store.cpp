#include "library/library_reset_store.h"

#include <SQLiteCpp/Transaction.h>

#include "library/library_database.h"
#include "library/song_search_index.h"
#include "library/sql_values.h"

namespace lirafon {

QCoro::Task<LibraryResetCounts> deleteLibraryRows() {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([](SQLite::Database& c) {
    const auto deleteAll = [&c](const char* table) {
      return executeStatement(c, QStringLiteral("DELETE FROM ") + QLatin1String(table));
    };
    SQLite::Transaction transaction(c);
    LibraryResetCounts counts;
    counts.artists = deleteAll("artist");
    counts.albums = deleteAll("album");
    counts.songs = deleteAllSongRows(c);
    counts.playlists = deleteAll("song_list");
    counts.playlistRelations = deleteAll("song_list_relation");
    counts.downloadTasks = deleteAll("download_task");
    counts.folders = deleteAll("folder");
    // The saved queue is the old server's: its song ids would name other songs on the new one.
    executeStatement(c, QStringLiteral("UPDATE local_song SET last_queue_order = NULL"));
    transaction.commit();
    return counts;
  });
  co_return co_await task;
}

}  // namespace lirafon
