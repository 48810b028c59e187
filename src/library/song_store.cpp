/*
 * Reads and writes the song and local_song tables. The database coroutines copy their arguments
 * into a lambda that LibraryDatabase runs, and await its result. Song reads join the local state
 * to the row, while whole songs are written through SongWriter, which keeps the song row, its
 * artist rows and its local state in step. Long id lists are split into chunks, and the writes
 * here that take several statements share a transaction. The attach functions add local states to
 * songs that came without one.
 */
#include "library/song_store.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <numeric>
#include <vector>

#include <SQLiteCpp/Transaction.h>

#include "core/logger.h"
#include "core/records/local_song.h"
#include "core/records/stored_value.h"
#include "library/library_database.h"
#include "library/row_writer.h"
#include "library/song_page_read.h"
#include "library/song_row_writer.h"
#include "library/song_rows.h"
#include "library/song_search_index.h"
#include "library/sort_terms.h"
#include "library/sql_values.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

// The queries for local states and the writers of local_song share this list, so a new column of
// LocalSong has to be added here to be selected by those queries and handed to those writers.
const QStringList kLocalSongColumns = {"_id",          "cached_file_path", "recommend_date",
                                       "last_queue_order", "lyric_offset", "saved_lyrics",
                                       "last_play_progress"};

// The rows of `select` + " WHERE <column> IN (...)" for the ids, one statement per chunk; an id
// given twice gives its row once, as one IN list would.
QList<RowMap> rowsWithIds(SQLite::Database& connection, const QString& select, const QString& column,
                          QStringList ids) {
  // Within one IN list a repeated id does no harm, but repeated in two chunks it would return its
  // row twice.
  ids.removeDuplicates();
  QList<RowMap> rows;
  for (const QVariantList& chunk : listArgumentChunks(ids)) {
    const QString sql = QStringLiteral("%1 WHERE %2 IN (%3)").arg(select, column, placeholders(chunk.size()));
    rows << queryRows(connection, sql, chunk);
  }
  return rows;
}

// The songs with the ids, in SQLite's descending order of their create_time texts, NULL last,
// across the chunks' rows. Each row becomes a song as it is read (a row map of every column is
// many times the song's size), and its text is read once, not once per comparison.
QList<SongEntity> songsWithIdsNewestFirst(SQLite::Database& connection, QStringList ids) {
  ids.removeDuplicates();
  // Runs parallel to songs: entry i holds the create_time of song i, so both must grow together
  // for each row.
  std::vector<std::optional<QString>> created;
  QList<SongEntity> songs;
  for (const QVariantList& chunk : listArgumentChunks(ids)) {
    const QString sql = songWithStateSelect() + QStringLiteral(" WHERE a._id IN (%1)").arg(placeholders(chunk.size()));
    forEachRow(connection, sql, chunk, [&created, &songs](const RowMap& row) {
      const QVariant value = row.value(QStringLiteral("create_time"));
      created.push_back(value.isValid() ? std::optional(value.toString()) : std::nullopt);
      songs.append(SongEntity::fromMap(row));
    });
  }
  // Positions are sorted instead of the songs, which keeps created aligned with them. Times
  // "2023", NULL, "2024" give the order 2, 0, 1.
  std::vector<qsizetype> order(songs.size());
  std::iota(order.begin(), order.end(), 0);
  // Stable, so songs with equal times stay in the order they were read.
  std::stable_sort(order.begin(), order.end(), [&created](qsizetype left, qsizetype right) {
    const std::optional<QString>& a = created[left];
    const std::optional<QString>& b = created[right];
    // A missing time comes after any text, even an empty one. Two missing times compare as equal
    // in both directions, which the sort requires of its comparison.
    return a && b ? *a > *b : a && !b;
  });
  QList<SongEntity> sorted;
  sorted.reserve(songs.size());
  for (const qsizetype index : order) {
    // Moving is possible because each position occurs once in order.
    sorted.append(std::move(songs[index]));
  }
  return sorted;
}

// Writes a song together with the rows that hang on it. Its statements are prepared for one
// connection and reused, so one writer should serve a whole batch and must not outlive that
// connection. It opens no transaction; without one from the caller, a failure halfway could leave
// the tables out of step.
class SongWriter {
 public:
  explicit SongWriter(SQLite::Database& connection)
      : songs_(connection), artists_(connection), states_(connection, "local_song", kLocalSongColumns) {}

  qint64 write(const SongEntity& song) {
    // The song row goes first, because its rowid is the key of the artist rows.
    const SongRowWriter::Written written = songs_.write(song);
    // An equal row kept its artist ids.
    if (written.content) {
      // The lists are passed as text because the artist writer splits them at their slashes
      // itself. It also removes the row's earlier artists, so a song that lost one does not keep
      // it.
      artists_.write(written.rowId, storedListText(song.artistIds),
                     song.albumArtistIds.isEmpty() ? std::nullopt
                                                   : std::optional(storedListText(song.albumArtistIds)));
    }
    // Independent of written.content: the local state may have changed while the song row is
    // equal. A song that carries no state leaves the stored one as it is, so saving a plain server
    // record does not wipe a cached file path.
    if (song.localSong) {
      states_.write(song.localSong->toMap());
    }
    return written.rowId;
  }

 private:
  SongRowWriter songs_;
  SongArtistWriter artists_;
  RowWriter states_;
};

// Does nothing while there is no database, and an id without a song row changes nothing either;
// neither case is reported to the caller.
QCoro::Task<void> setStarredColumn(QString id, QVariant starred) {
  const std::shared_ptr<LibraryDatabase> database = appDatabase();
  if (!database) {
    co_return;
  }
  auto task = database->run([id, starred](SQLite::Database& c) {
    executeStatement(c, QStringLiteral("UPDATE song SET starred = ? WHERE _id = ?"), {starred, id});
  });
  co_await task;
}

// The table name becomes part of the SQL text, since SQLite cannot bind identifiers, so it must be
// a fixed name from the code, as it is for the callers below. The ids are bound.
QCoro::Task<int> deleteByIds(QString table, QStringList ids) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  if (ids.isEmpty()) {
    co_return 0;
  }
  auto task = database->run([table, ids](SQLite::Database& c) {
    // One transaction spans the chunks: if a later one throws, the destructor rolls back the
    // deletions of the earlier ones.
    SQLite::Transaction transaction(c);
    int deleted = 0;
    for (const QVariantList& chunk : listArgumentChunks(ids)) {
      deleted += executeStatement(
          c, QStringLiteral("DELETE FROM %1 WHERE _id IN (%2)").arg(table, placeholders(chunk.size())), chunk);
    }
    transaction.commit();
    return deleted;
  });
  co_return co_await task;
}

}  // namespace

QCoro::Task<std::optional<SongEntity>> findSongById(QString id) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([id](SQLite::Database& c) {
    // The column needs its alias, because song and local_song both have an _id.
    return firstOf(readSongEntities(c, songWithStateSelect() + " WHERE a._id = ? LIMIT 1", {id}));
  });
  co_return co_await task;
}

// The result follows create_time, not the order of ids, and ids without a row are left out, so it
// cannot be matched to the request by position.
QCoro::Task<QList<SongEntity>> findSongsByIds(QStringList ids) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  if (ids.isEmpty()) {
    co_return QList<SongEntity>{};
  }
  auto task = database->run([ids](SQLite::Database& c) {
    return songsWithIdsNewestFirst(c, ids);
  });
  co_return co_await task;
}

QCoro::Task<QList<SongEntity>> searchSongs(QString keyword) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([keyword](SQLite::Database& c) {
    const auto [condition, arguments] = songSearchWhere(c, keyword);
    // The condition may be a chain of ORs without parentheses. It is the whole WHERE here; a
    // further AND beside it would bind to the last term alone, so it would need parentheses around
    // the condition. A condition of "0" gives an empty list. The id settles the order of songs
    // with equal times.
    return readSongEntities(
        c, songWithStateSelect() + " WHERE " + condition + " ORDER BY a.create_time DESC, a._id ASC", arguments);
  });
  co_return co_await task;
}

QCoro::Task<QList<SongEntity>> savedQueueSongs() {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([](SQLite::Database& c) {
    // The inner join leaves out a queued state whose song row is gone, so the restored queue can
    // have gaps in its order numbers.
    return readSongEntities(c, songWithStateSelect(QStringLiteral("INNER JOIN")) +
                            " WHERE b.last_queue_order IS NOT NULL ORDER BY b.last_queue_order ASC");
  });
  co_return co_await task;
}

QCoro::Task<PageResult<SongEntity>> localSongsPage(QList<ListFilter> filters, int page,
                                                   int pageSize, QList<SortType> sortTypes,
                                                   MusicServerType serverType) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  PageResult<SongEntity> result;
  result.page = page;
  result.pageSize = pageSize;
  // The request is built now and stored in the lambda, so the read does not depend on this
  // function's parameters.
  auto task = database->run([request = SongPageRequest{filters, serverType, sortTypes, page, pageSize}](
                                SQLite::Database& c) { return readSongPage(c, request); });
  std::tie(result.items, result.total) = co_await task;
  co_return result;
}

QCoro::Task<PageResult<SongEntity>> localSongsPage(QList<ListFilter> filters, int page,
                                                   int pageSize, QList<SortType> sortTypes) {
  // The server type is read at the call, before the database work is queued, so a later change of
  // server does not alter this read.
  return localSongsPage(std::move(filters), page, pageSize, std::move(sortTypes),
                        ServerManager::instance().currentServerType());
}

QCoro::Task<QList<SongEntity>> downloadedSongs() {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  // SQLite keeps the written table order for CROSS JOIN, so the planner cannot swap the loops and
  // walk song first.
  auto task = database->run([](SQLite::Database& c) {
    // From local_song: few of its rows record a file, while song is the whole library.
    return readSongEntities(c, QStringLiteral("SELECT a.*, %1 FROM local_song b CROSS JOIN song a ON a._id = b._id "
                                              "WHERE b.cached_file_path IS NOT NULL ORDER BY a.create_time DESC")
                                   .arg(localSongColumns(QStringLiteral("b"))));
  });
  co_return co_await task;
}

QCoro::Task<QList<SongEntity>> recommendedSongs(QString listId, SortType sortType) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  // Here recommend_date is compared with a list id, which is bound, while the ORDER BY text is
  // generated from the sort type.
  const QString sql = songWithStateSelect(QStringLiteral("INNER JOIN")) + " WHERE b.recommend_date = ? ORDER BY " +
                      songOrderByOfAlias(sortType);
  auto task = database->run([sql, listId](SQLite::Database& c) { return readSongEntities(c, sql, {listId}); });
  co_return co_await task;
}

QCoro::Task<void> clearRecommendDates() {
  const std::shared_ptr<LibraryDatabase> database = appDatabase();
  if (!database) {
    co_return;
  }
  auto task = database->run([](SQLite::Database& c) {
    // Through the index of the marked songs, instead of writing every local state again.
    executeStatement(c, QStringLiteral("UPDATE local_song SET recommend_date = null WHERE recommend_date IS NOT NULL"));
  });
  co_await task;
}

QCoro::Task<std::optional<LocalSong>> findLocalSongState(QString id) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  // The return type is spelled out because the two returns, nullopt and a LocalSong, would not
  // deduce to one type.
  auto task = database->run([id](SQLite::Database& c) -> std::optional<LocalSong> {
    const QList<RowMap> rows = queryRows(
        c, QStringLiteral("SELECT %1 FROM local_song WHERE _id = ? LIMIT 1").arg(kLocalSongColumns.join(',')),
        {id});
    if (rows.isEmpty()) {
      return std::nullopt;
    }
    return LocalSong::fromMap(rows.first());
  });
  co_return co_await task;
}

// Ids without a stored state are missing from the result, and the rows come in no promised order;
// callers should match them by id.
QCoro::Task<QList<LocalSong>> findLocalSongStates(QStringList ids) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  if (ids.isEmpty()) {
    co_return QList<LocalSong>{};
  }
  auto task = database->run([ids](SQLite::Database& c) {
    QList<LocalSong> states;
    const QString select = QStringLiteral("SELECT %1 FROM local_song").arg(kLocalSongColumns.join(','));
    for (const RowMap& row : rowsWithIds(c, select, QStringLiteral("_id"), ids)) {
      states.append(LocalSong::fromMap(row));
    }
    return states;
  });
  co_return co_await task;
}

QCoro::Task<qint64> saveSong(SongEntity song) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([song](SQLite::Database& c) {
    // A song can touch three tables, so even a single save needs the transaction.
    SQLite::Transaction transaction(c);
    // The temporary writer prepares its statements for this one song; a batch goes through
    // saveSongs, which prepares them once.
    const qint64 rowId = SongWriter(c).write(song);
    transaction.commit();
    return rowId;
  });
  co_return co_await task;
}

QCoro::Task<void> saveSongs(QList<SongEntity> songs) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([songs](SQLite::Database& c) {
    SQLite::Transaction transaction(c);
    writeSongRows(c, songs);
    transaction.commit();
  });
  co_await task;
}

// Opens no transaction, so that a caller can make these rows part of a larger one. Called outside
// any, SQLite would commit after each statement, which is slow and leaves a partial batch after a
// failure.
void writeSongRows(SQLite::Database& connection, const QList<SongEntity>& songs) {
  SongWriter writer(connection);
  for (const SongEntity& song : songs) {
    writer.write(song);
  }
}

QCoro::Task<qint64> saveLocalSongState(LocalSong state) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([state](SQLite::Database& c) {
    return RowWriter(c, "local_song", kLocalSongColumns).write(state.toMap());
  });
  co_return co_await task;
}

QCoro::Task<void> saveLocalSongStates(QList<LocalSong> states) {
  return saveRecordRows("local_song", kLocalSongColumns, std::move(states));
}

// Reads local_song alone, so unlike downloadedSongs it also returns states whose song row no
// longer exists.
QCoro::Task<QList<LocalSong>> findLocalSongsWithCachedFile() {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([](SQLite::Database& c) {
    QList<LocalSong> states;
    const QString select =
        QStringLiteral("SELECT %1 FROM local_song WHERE cached_file_path IS NOT NULL").arg(kLocalSongColumns.join(','));
    for (const RowMap& row : queryRows(c, select)) {
      states.append(LocalSong::fromMap(row));
    }
    return states;
  });
  co_return co_await task;
}

SongEntity songEntityFromSong(const Song& song) {
  return SongEntity::fromSong(song);
}

// A state the song already carries is kept, and a song without an id is returned unchanged. If
// nothing is stored, the song gets a blank state with its id, which is not written to the
// database.
QCoro::Task<SongEntity> attachLocalSongState(SongEntity song) {
  if (song.localSong || !song.id) {
    co_return song;
  }
  const QString id = *song.id;
  auto task = findLocalSongState(id);
  std::optional<LocalSong> state = co_await task;
  if (!state) {
    state = LocalSong{};
    state->id = id;
  }
  song.localSong = std::move(state);
  co_return song;
}

QCoro::Task<QList<SongEntity>> attachLocalSongStates(QList<SongEntity> songs) {
  // Collects the ids first, so that one lookup serves the whole list instead of one per song.
  QStringList missing;
  for (const SongEntity& song : songs) {
    if (!song.localSong && song.id) {
      missing << *song.id;
    }
  }
  // Returns before the database is asked for when there is nothing to look up.
  if (missing.isEmpty()) {
    co_return songs;
  }
  auto task = findLocalSongStates(missing);
  const QList<LocalSong> states = co_await task;
  QHash<QString, LocalSong> stateOf;
  for (const LocalSong& state : states) {
    stateOf.insert(state.id, state);
  }
  // Order and count of the songs stay as given, which loadSongSourcePage relies on. For songs A
  // and B with a state stored for A alone, B gets a blank one holding its id. The states are
  // copied out of the hash, so an id that occurs twice is served both times.
  for (SongEntity& song : songs) {
    if (!song.localSong && song.id) {
      song.localSong = stateOf.value(*song.id, LocalSong{.id = *song.id});
    }
  }
  co_return songs;
}

QCoro::Task<void> setSongStarred(QString id) {
  return setStarredColumn(std::move(id), storedDateText(QDateTime::currentDateTime()));
}

QCoro::Task<void> clearSongStarred(QString id) {
  return setStarredColumn(std::move(id), QVariant());
}

QCoro::Task<void> replaceStarredMarks(QList<SongEntity> starred) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  // A server that lists a favourite without its time (some kinds keep only a flag) marks it now.
  const QDateTime now = QDateTime::currentDateTime();
  // marks and ids are filled in pairs, so entry i of both belongs to the same song; a song without
  // an id is skipped in both.
  QVariantList marks;
  QVariantList ids;
  for (const SongEntity& song : starred) {
    if (song.id) {
      marks << storedDateText(song.starred.value_or(now));
      ids << *song.id;
    }
  }
  auto task = database->run([marks, ids](SQLite::Database& c) {
    // Clearing and marking belong together: if a mark fails, the rollback brings back the former
    // favourites instead of leaving none.
    SQLite::Transaction transaction(c);
    // The condition spares rows that are unmarked already from being written.
    executeStatement(c, QStringLiteral("UPDATE song SET starred = null WHERE starred IS NOT NULL"));
    SQLite::Statement mark(c, "UPDATE song SET starred = ? WHERE _id = ?");
    // An id that has no song row matches nothing and is passed over without an error.
    for (qsizetype i = 0; i < ids.size(); ++i) {
      bindValues(mark, {marks.at(i), ids.at(i)});
      mark.exec();
      // SQLite refuses new bindings on a statement that has been stepped until it is reset.
      mark.reset();
    }
    transaction.commit();
  });
  co_await task;
}

// The DELETE names just the song table; local states have their own deletion in
// deleteLocalSongStates. Where the search index exists, its delete triggers remove the entries of
// these rows.
QCoro::Task<int> deleteSongRows(QStringList ids) {
  return deleteByIds(QStringLiteral("song"), std::move(ids));
}

QCoro::Task<int> deleteSongRow(QString id) {
  return deleteByIds(QStringLiteral("song"), QStringList{id});
}

QCoro::Task<int> deleteLocalSongStates(QStringList ids) {
  return deleteByIds(QStringLiteral("local_song"), std::move(ids));
}

}  // namespace lirafon
