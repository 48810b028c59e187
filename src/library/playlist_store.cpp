/*
 * Holds the SQL for the playlist rows (song_list) and their entries (song_list_relation). Each
 * function passes its values by copy into a lambda for LibraryDatabase::run and awaits the result,
 * so the statements of one lambda run together on one connection. Without an app database, the
 * functions that call requireAppDatabase fail, while those that call appDatabase return quietly
 * with 0, false or an empty list. Long id lists are split into chunks, and the deletions that do
 * so put their chunks in one transaction.
 */
#include "library/playlist_store.h"

#include <SQLiteCpp/Transaction.h>

#include <algorithm>

#include "core/records/local_song.h"
#include "library/folder_store.h"
#include "library/library_database.h"
#include "library/row_writer.h"
#include "library/song_rows.h"
#include "library/song_store.h"
#include "library/sort_terms.h"
#include "library/sql_values.h"

namespace lirafon {

namespace {

// The names are also the keys by which values are looked up in PlaylistEntity::toMap, so a column
// added here needs the same key there.
const QStringList kPlaylistColumns = {"_id",   "name",        "songCount",   "duration", "public",
                                      "owner", "create_time", "update_time", "sync_id"};

const QStringList kRelationColumns = {"song_list_id", "song_list_name", "song_id",
                                      "song_title",   "list_index",     "remove_id"};

// Must stand below kRelationColumns: constants in one source file are initialised from top to
// bottom, and the join needs the filled list.
const QString kRelationSelect = QStringLiteral("SELECT %1 FROM song_list_relation").arg(kRelationColumns.join(','));

// The playlist's entries joined with their song rows (a) and the songs' local state (c).
const QString kEntriesJoin = QStringLiteral(
    " FROM song_list_relation b INNER JOIN song a ON a._id = b.song_id "
    "LEFT JOIN local_song c ON a._id = c._id WHERE b.song_list_id = ?");

// Every order ends on the entry itself, so that equal values (a song standing twice, entries
// that share a position after partial reads) come in the same order in every read.
QString entryOrder(SortType sortType) {
  switch (sortType) {
    case SortType::addTimeAsc:
      return QStringLiteral("b.list_index, b.remove_id");
    case SortType::addTimeDesc:
      return QStringLiteral("b.list_index desc, b.remove_id desc");
    case SortType::random:
      // A random order gets no tie-break, as it does not have to be the same in the next read.
      return songOrderByOfAlias(sortType);
    default:
      // A song that stands twice in the playlist is equal in every song column, so only its
      // position can order the two entries.
      return songOrderByOfAlias(sortType) + QStringLiteral(", b.list_index");
  }
}

// Runs `statement` + " AND song_id IN (...)" once per chunk of the song ids, after the playlist id.
int forSongsOfPlaylist(SQLite::Database& c, const QString& statement, const QString& playlistId,
                       const QStringList& songIds) {
  // SQLite limits the number of bound values in a statement, hence the chunks. `statement` must
  // already have its WHERE with one placeholder, for the playlist id, since the id test is
  // appended with AND. The chunks are separate statements, so the caller needs a transaction to
  // make them one change.
  int changed = 0;
  for (const QVariantList& chunk : listArgumentChunks(songIds)) {
    changed += executeStatement(c, statement + QStringLiteral(" AND song_id IN (%1)").arg(placeholders(chunk.size())),
                                QVariantList{playlistId} + chunk);
  }
  return changed;
}

}  // namespace

QCoro::Task<qint64> savePlaylistRow(PlaylistEntity playlist) {
  const std::shared_ptr<LibraryDatabase> database = appDatabase();
  if (!database) {
    co_return 0;
  }
  auto task = database->run([playlist](SQLite::Database& c) {
    return RowWriter(c, "song_list", kPlaylistColumns).write(playlist.toMap());
  });
  co_return co_await task;
}

QCoro::Task<void> savePlaylistRows(QList<PlaylistEntity> playlists) {
  return saveRecordRows("song_list", kPlaylistColumns, std::move(playlists));
}

// Sets all the columns from the record, so the caller has to pass a complete playlist: a field
// left empty replaces the stored value. Unlike savePlaylistRow it adds no row when the id is not
// stored.
QCoro::Task<int> updatePlaylistRow(PlaylistEntity playlist) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  const RowMap row = playlist.toMap();
  QStringList assignments;
  QVariantList arguments;
  for (const QString& column : kPlaylistColumns) {
    assignments << column + QStringLiteral(" = ?");
    arguments << row.value(column);
  }
  // The id is bound twice, once among the assignments and once, last, for the WHERE, in the order
  // of the placeholders.
  arguments << row.value(QStringLiteral("_id"));
  const QString sql = QStringLiteral("UPDATE song_list SET %1 WHERE _id = ?").arg(assignments.join(", "));
  auto task = database->run([sql, arguments](SQLite::Database& c) { return executeStatement(c, sql, arguments); });
  co_return co_await task;
}

QCoro::Task<QList<PlaylistEntity>> allPlaylistRows() {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([](SQLite::Database& c) {
    // SQLite takes NULL as the smallest value, so playlists without a creation time come last in
    // this descending order.
    return queryRecords(c, QStringLiteral("SELECT * FROM song_list ORDER BY create_time desc"), {},
                        PlaylistEntity::fromMap);
  });
  co_return co_await task;
}

// Removes the playlist's own row only; its entries stay until deleteRelationsOfPlaylist is called.
QCoro::Task<int> deletePlaylistRow(QString playlistId) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([playlistId](SQLite::Database& c) {
    return executeStatement(c, QStringLiteral("DELETE FROM song_list WHERE _id = ?"), {playlistId});
  });
  co_return co_await task;
}

QCoro::Task<void> savePlaylistSongRelations(QList<PlaylistSongRelation> relations) {
  return saveRecordRows("song_list_relation", kRelationColumns, std::move(relations));
}

QCoro::Task<void> savePlaylistRefresh(PlaylistEntity playlist, QList<PlaylistSongRelation> relations,
                                      QList<SongEntity> songs, std::optional<QString> writtenBySync) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  // Done before the lambda below copies `songs`, so that the songs it writes are as this call
  // leaves them, in step with `folders`.
  const QList<FolderEntity> folders = assignFoldersFromPaths(songs);
  auto task = database->run([playlist, relations, songs, folders, writtenBySync](SQLite::Database& c) {
    // A SQLiteCpp transaction that is destroyed without commit is rolled back, so an exception in
    // any write below leaves the playlist, its entries, the folders and the songs as they were.
    SQLite::Transaction transaction(c);
    RowWriter(c, "song_list", kPlaylistColumns).write(playlist.toMap());
    RowWriter relationWriter(c, "song_list_relation", kRelationColumns);
    for (const PlaylistSongRelation& relation : relations) {
      relationWriter.write(relation.toMap());
    }
    writeFoldersIfAbsent(c, folders);
    QList<SongEntity> unwritten;
    // Prepared once and bound anew for each song. The reset must come first, because SQLite
    // refuses to bind values to a statement that has been stepped and not reset.
    SQLite::Statement written(c, "SELECT 1 FROM song WHERE _id = ? AND sync_id = ?");
    for (const SongEntity& song : songs) {
      // Without a sync id, or for a song without an id, nothing is looked up and the song is
      // written. With one, a song is passed over only if its row carries that same id; a row from
      // an earlier sync is written again.
      if (writtenBySync && song.id) {
        written.reset();
        written.bind(1, song.id->toStdString());
        written.bind(2, writtenBySync->toStdString());
        if (written.executeStep()) {
          continue;
        }
      }
      unwritten << song;
    }
    writeSongRows(c, unwritten);
    transaction.commit();
  });
  co_await task;
}

QCoro::Task<void> deleteRelationsOfPlaylist(QString playlistId) {
  const std::shared_ptr<LibraryDatabase> database = appDatabase();
  if (!database) {
    co_return;
  }
  auto task = database->run([playlistId](SQLite::Database& c) {
    executeStatement(c, QStringLiteral("DELETE FROM song_list_relation WHERE song_list_id = ?"), {playlistId});
  });
  co_await task;
}

QCoro::Task<void> deleteRelationsOfSongsInPlaylist(QString playlistId, QStringList songIds) {
  const std::shared_ptr<LibraryDatabase> database = appDatabase();
  if (!database) {
    co_return;
  }
  auto task = database->run([playlistId, songIds](SQLite::Database& c) {
    SQLite::Transaction transaction(c);
    forSongsOfPlaylist(c, QStringLiteral("DELETE FROM song_list_relation WHERE song_list_id = ?"), playlistId,
                       songIds);
    transaction.commit();
  });
  co_await task;
}

// Takes the songs out of all playlists at once, where deleteRelationsOfSongsInPlaylist keeps to
// one. The result is the sum over the chunks.
QCoro::Task<int> deleteRelationsOfSongs(QStringList songIds) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([songIds](SQLite::Database& c) {
    SQLite::Transaction transaction(c);
    int deleted = 0;
    for (const QVariantList& chunk : listArgumentChunks(songIds)) {
      deleted += executeStatement(
          c, QStringLiteral("DELETE FROM song_list_relation WHERE song_id IN (%1)").arg(placeholders(chunk.size())),
          chunk);
    }
    transaction.commit();
    return deleted;
  });
  co_return co_await task;
}

QCoro::Task<bool> isSongInPlaylist(QString playlistId, QString songId) {
  const std::shared_ptr<LibraryDatabase> database = appDatabase();
  if (!database) {
    co_return false;
  }
  auto task = database->run([playlistId, songId](SQLite::Database& c) {
    return queryInteger(c,
                        QStringLiteral("SELECT count(*) FROM song_list_relation WHERE song_list_id = ? AND song_id = ?"),
                        {playlistId, songId}) > 0;
  });
  co_return co_await task;
}

QCoro::Task<int> countPlaylistsOfSong(QString songId) {
  const std::shared_ptr<LibraryDatabase> database = appDatabase();
  if (!database) {
    co_return 0;
  }
  auto task = database->run([songId](SQLite::Database& c) {
    // DISTINCT because a song can stand in a playlist more than once: twice in one and once in
    // another makes 2, not 3.
    return static_cast<int>(queryInteger(
        c, QStringLiteral("SELECT count(DISTINCT song_list_id) FROM song_list_relation WHERE song_id = ?"), {songId}));
  });
  co_return co_await task;
}

// Gives a key for each matching entry, so a song that stands twice brings two. The keys are
// ordered as text, with "10" before "9"; a caller that needs number order has to convert them.
QCoro::Task<QStringList> removeIdsOfSongsInPlaylist(QString playlistId, QStringList songIds) {
  const std::shared_ptr<LibraryDatabase> database = appDatabase();
  if (!database) {
    co_return QStringList{};
  }
  auto task = database->run([playlistId, songIds](SQLite::Database& c) {
    QList<PlaylistSongRelation> relations;
    for (const QVariantList& chunk : listArgumentChunks(songIds)) {
      relations << queryRecords(c,
                                kRelationSelect + QStringLiteral(" WHERE song_list_id = ? AND song_id IN (%1)")
                                                      .arg(placeholders(chunk.size())),
                                QVariantList{playlistId} + chunk, PlaylistSongRelation::fromMap);
    }
    QStringList removeIds;
    for (const PlaylistSongRelation& relation : relations) {
      removeIds << relation.removeId;
    }
    // SQLite's text order across the chunks: by UTF-8 bytes, which UTF-16 code units keep
    // outside the surrogates.
    std::sort(removeIds.begin(), removeIds.end());
    return removeIds;
  });
  co_return co_await task;
}

// Both ends belong to the range. Adding 0 makes SQLite compare the stored key as a number, so that
// 9 comes before 10; a text that does not begin with a number counts as 0.
QCoro::Task<QList<PlaylistSongRelation>> relationsInRemoveRange(QString playlistId, qint64 lowest,
                                                                qint64 highest) {
  const std::shared_ptr<LibraryDatabase> database = appDatabase();
  if (!database) {
    co_return QList<PlaylistSongRelation>{};
  }
  auto task = database->run([playlistId, lowest, highest](SQLite::Database& c) {
    return queryRecords(c,
                        kRelationSelect + QStringLiteral(" WHERE song_list_id = ? AND remove_id + 0 >= ? AND "
                                                         "remove_id + 0 <= ? ORDER BY remove_id + 0 asc"),
                        {playlistId, lowest, highest}, PlaylistSongRelation::fromMap);
  });
  co_return co_await task;
}

QCoro::Task<PageResult<SongEntity>> localPlaylistSongsPage(int page, int pageSize, QString playlistId,
                                                           SortType sortType) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  // The song columns come with the local state and with the entry's playlist id and key, which
  // tell apart two entries of the same song. Entries whose song is not stored drop out through the
  // inner join, while songs without a local_song row stay, with NULL in those columns.
  const QString select = QStringLiteral("SELECT a.*, %1, b.song_list_id, b.remove_id").arg(localSongColumns("c"));
  // A negative page size is read as 0, though the result below still reports the size the caller
  // gave.
  const QString rowsSql = pageStatement(select + kEntriesJoin, {}, entryOrder(sortType), std::max(pageSize, 0), page);
  // Counts over the same join as the rows, so the total leaves out the same entries and fits the
  // pages.
  const QString countSql = QStringLiteral("SELECT count(*) AS count") + kEntriesJoin;
  auto task = database->run([rowsSql, countSql, playlistId](SQLite::Database& c) {
    QList<SongEntity> rows = readSongEntities(c, rowsSql, {playlistId});
    return std::pair(rows, static_cast<int>(queryInteger(c, countSql, {playlistId})));
  });
  PageResult<SongEntity> result;
  result.page = page;
  result.pageSize = pageSize;
  std::tie(result.items, result.total) = co_await task;
  co_return result;
}

}  // namespace lirafon
