#include "library/song_store.h"

#include <QDateTime>

#include <algorithm>

#include <SQLiteCpp/Transaction.h>

#include "core/logger.h"
#include "core/records/stored_value.h"
#include "library/library_database.h"
#include "library/row_writer.h"
#include "library/sort_terms.h"
#include "library/sql_values.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

const QStringList kSongColumns = {
    "_id",          "title",         "album",        "artist",          "album_artist",
    "disc_number",  "disc_subtitle", "track",        "year",            "cover_art_id",
    "size",         "content_type",  "suffix",       "starred",         "duration",
    "bit_rate",     "path",          "play_count",   "create_time",     "album_id",
    "artist_id",    "album_artist_id", "type",       "last_play_time",  "lyric",
    "rating",       "title_alpha",   "artist_alpha", "album_alpha",     "sync_id",
    "album_peak",   "track_peak",    "album_gain",   "track_gain",      "folder_id",
    "media_source_id"};

const QStringList kLocalSongColumns = {"_id",          "cached_file_path", "recommend_date",
                                       "last_queue_order", "lyric_offset", "saved_lyrics",
                                       "last_play_progress"};

QString songWithState(const QString& join = QStringLiteral("LEFT JOIN")) {
  return QStringLiteral("SELECT a.*, %1 FROM song a %2 local_song b ON a._id = b._id")
      .arg(localSongColumns(QStringLiteral("b")), join);
}

QList<SongEntity> readSongs(SQLite::Database& connection, const QString& sql,
                            const QVariantList& arguments = {}) {
  QList<SongEntity> songs;
  for (const RowMap& row : queryRows(connection, sql, arguments)) {
    songs.append(SongEntity::fromMap(row));
  }
  return songs;
}

// The rows of `select` + " WHERE <column> IN (...)" for the ids, one statement per chunk; an id
// given twice gives its row once, as one IN list would.
QList<RowMap> rowsWithIds(SQLite::Database& connection, const QString& select, const QString& column,
                          QStringList ids) {
  ids.removeDuplicates();
  QList<RowMap> rows;
  for (const QVariantList& chunk : listArgumentChunks(ids)) {
    const QString sql = QStringLiteral("%1 WHERE %2 IN (%3)").arg(select, column, placeholders(chunk.size()));
    rows << queryRows(connection, sql, chunk);
  }
  return rows;
}

// SQLite's descending order of the create_time texts, NULL last, across the chunks' rows.
void sortNewestFirst(QList<RowMap>& rows) {
  const QString column = QStringLiteral("create_time");
  std::stable_sort(rows.begin(), rows.end(), [&column](const RowMap& left, const RowMap& right) {
    const QVariant a = left.value(column);
    const QVariant b = right.value(column);
    if (!a.isValid() || !b.isValid()) {
      return a.isValid() && !b.isValid();
    }
    return a.toString() > b.toString();
  });
}

class SongWriter {
 public:
  explicit SongWriter(SQLite::Database& connection)
      : songs_(connection, "song", kSongColumns), states_(connection, "local_song", kLocalSongColumns) {}

  qint64 write(const SongEntity& song) {
    const qint64 rowId = songs_.write(song.toMap());
    if (song.localSong) {
      states_.write(song.localSong->toMap());
    }
    return rowId;
  }

 private:
  RowWriter songs_;
  RowWriter states_;
};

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

QCoro::Task<void> clearAllStarredLogged(std::shared_ptr<LibraryDatabase> database) {
  try {
    auto task = database->run([](SQLite::Database& c) {
      executeStatement(c, QStringLiteral("UPDATE song SET starred = null"));
    });
    co_await task;
  } catch (const std::exception& error) {
    logError(QStringLiteral("clearAllStarred error: ") + QString::fromUtf8(error.what()));
  }
}

QCoro::Task<int> deleteByIds(QString table, QStringList ids) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  if (ids.isEmpty()) {
    co_return 0;
  }
  auto task = database->run([table, ids](SQLite::Database& c) {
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
  auto task = database->run([id](SQLite::Database& c) -> std::optional<SongEntity> {
    QList<SongEntity> songs = readSongs(c, songWithState() + " WHERE a._id = ? LIMIT 1", {id});
    if (songs.isEmpty()) {
      return std::nullopt;
    }
    return songs.first();
  });
  co_return co_await task;
}

QCoro::Task<QList<SongEntity>> findSongsByIds(QStringList ids) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  if (ids.isEmpty()) {
    co_return QList<SongEntity>{};
  }
  auto task = database->run([ids](SQLite::Database& c) {
    QList<RowMap> rows = rowsWithIds(c, songWithState(), QStringLiteral("a._id"), ids);
    sortNewestFirst(rows);
    QList<SongEntity> songs;
    for (const RowMap& row : rows) {
      songs.append(SongEntity::fromMap(row));
    }
    return songs;
  });
  co_return co_await task;
}

QCoro::Task<QList<SongEntity>> searchSongs(QString keyword) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  const QString pattern = QLatin1Char('%') + keyword + QLatin1Char('%');
  auto task = database->run([pattern](SQLite::Database& c) {
    return readSongs(c,
                     songWithState() +
                         " WHERE a.title LIKE ? OR a.artist LIKE ? OR a.album LIKE ?"
                         " ORDER BY a.create_time DESC",
                     {pattern, pattern, pattern});
  });
  co_return co_await task;
}

QCoro::Task<QList<SongEntity>> savedQueueSongs() {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([](SQLite::Database& c) {
    return readSongs(c, songWithState(QStringLiteral("INNER JOIN")) +
                            " WHERE b.last_queue_order IS NOT NULL ORDER BY b.last_queue_order ASC");
  });
  co_return co_await task;
}

QCoro::Task<PageResult<SongEntity>> localSongsPage(QList<ListFilter> filters, int page,
                                                   int pageSize, QList<SortType> sortTypes,
                                                   MusicServerType serverType) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  const std::optional<WhereClause> where = songWhere(filters, serverType);
  const QString condition = where ? QStringLiteral(" WHERE ") + where->first : QString();
  const QVariantList arguments = where ? where->second : QVariantList();
  const QString order = songOrderByAll(sortTypes);
  const QString rowsSql = pageStatement(songWithState(), condition, order, pageSize, page);
  const QString countSql = QStringLiteral("SELECT count(*) AS count FROM song a") + condition;
  PageResult<SongEntity> result;
  result.page = page;
  result.pageSize = pageSize;
  auto task = database->run([rowsSql, countSql, arguments](SQLite::Database& c) {
    QList<SongEntity> rows = readSongs(c, rowsSql, arguments);
    return std::pair(rows, static_cast<int>(queryInteger(c, countSql, arguments)));
  });
  std::tie(result.items, result.total) = co_await task;
  co_return result;
}

QCoro::Task<PageResult<SongEntity>> localSongsPage(QList<ListFilter> filters, int page,
                                                   int pageSize, QList<SortType> sortTypes) {
  return localSongsPage(std::move(filters), page, pageSize, std::move(sortTypes),
                        ServerManager::instance().currentServerType());
}

QCoro::Task<std::optional<LocalSong>> findLocalSongState(QString id) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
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
    SQLite::Transaction transaction(c);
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
    SongWriter writer(c);
    for (const SongEntity& song : songs) {
      writer.write(song);
    }
    transaction.commit();
  });
  co_await task;
}

QCoro::Task<qint64> saveLocalSongState(LocalSong state) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([state](SQLite::Database& c) {
    return RowWriter(c, "local_song", kLocalSongColumns).write(state.toMap());
  });
  co_return co_await task;
}

QCoro::Task<void> saveLocalSongStates(QList<LocalSong> states) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([states](SQLite::Database& c) {
    writeRowsInOneTransaction(c, "local_song", kLocalSongColumns, states);
  });
  co_await task;
}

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

QCoro::Task<void> setSongStarred(QString id) {
  return setStarredColumn(std::move(id), storedDateText(QDateTime::currentDateTime()));
}

QCoro::Task<void> clearSongStarred(QString id) {
  return setStarredColumn(std::move(id), QVariant());
}

void clearAllStarred() {
  if (std::shared_ptr<LibraryDatabase> database = appDatabase()) {
    clearAllStarredLogged(std::move(database));
  }
}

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
