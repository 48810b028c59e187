/*
 * Builds SQL text for the album table and runs it in lambdas on the library database. Album rows
 * are read through readAlbums, which turns them into AlbumEntity values, and the coroutines await
 * the database task before they hand back a result. Filter values, ids and keywords travel as
 * bound arguments, while condition and order text is spliced into the statement. The lambdas
 * capture what they need by value, so they hold no reference to a caller's locals. Saving hands
 * the whole list to the shared row writer instead.
 */
#include "library/album_store.h"


#include "library/library_database.h"
#include "library/row_writer.h"
#include "library/sort_terms.h"
#include "library/sql_values.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

// saveAlbums names these columns to the row writer. The reads use SELECT * and do not depend on
// this list.
const QStringList kAlbumColumns = {
    "_id",         "title",       "artist",  "year",         "cover_art_id",
    "duration",    "create_time", "artist_id", "song_count", "cached_cover_art_path",
    "cached_cover_art_md5", "title_alpha", "artist_alpha", "sync_id", "album_artist",
    "album_artist_id", "rating", "starred"};

QList<AlbumEntity> readAlbums(SQLite::Database& c, const QString& sql, const QVariantList& arguments = {}) {
  return queryRecords(c, sql, arguments, AlbumEntity::fromMap);
}

// The albums of played songs, ranked by `column`'s largest value among each album's songs.
QString playedAlbumsSql(const QString& column, const QString& alias) {
  // A column name cannot be bound as an argument, so it is put into the text; the callers pass
  // fixed names. An album whose songs were played 3 and 7 times ranks by 7, not by 10. The inner
  // LIMIT picks the albums, and the outer ORDER BY is needed because a join promises no order.
  // Album ids without a row in album drop out in the join, so fewer than 20 can come back even
  // when 20 were picked.
  return QStringLiteral(
             "SELECT a.* FROM album a INNER JOIN (SELECT album_id, MAX(%1) AS %2 FROM song "
             "WHERE last_play_time IS NOT NULL GROUP BY album_id ORDER BY %1 DESC LIMIT 0, 20) s "
             "ON a._id = s.album_id ORDER BY s.%2 DESC")
      .arg(column, alias);
}

}  // namespace

QCoro::Task<PageResult<AlbumEntity>> localAlbumsPage(QList<ListFilter> filters, int page,
                                                     int pageSize, QList<SortType> sortTypes,
                                                     MusicServerType serverType) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  const std::optional<WhereClause> where = albumWhere(filters, serverType);
  const QString condition = where ? QStringLiteral(" WHERE ") + where->first : QString();
  const QVariantList arguments = where ? where->second : QVariantList();
  const QString order = albumOrderByAll(sortTypes);
  const QString rowsSql = pageStatement(QStringLiteral("SELECT * FROM album"), condition, order, pageSize, page);
  // Shares condition and arguments with the rows statement but has no paging, so the total covers
  // the whole filtered set and not just this page.
  const QString countSql = QStringLiteral("SELECT COUNT(*) as count FROM album") + condition;
  // Rows and count are read in one database task and come back as a pair, which std::tie unpacks
  // below.
  auto task = database->run([rowsSql, countSql, arguments](SQLite::Database& c) {
    QList<AlbumEntity> rows = readAlbums(c, rowsSql, arguments);
    return std::pair(rows, static_cast<int>(queryInteger(c, countSql, arguments)));
  });
  PageResult<AlbumEntity> result;
  result.page = page;
  result.pageSize = pageSize;
  std::tie(result.items, result.total) = co_await task;
  co_return result;
}

QCoro::Task<PageResult<AlbumEntity>> localAlbumsPage(QList<ListFilter> filters, int page,
                                                     int pageSize, QList<SortType> sortTypes) {
  // The server type is read here, at the call, and stays the same for the whole query even if the
  // current server changes while it runs.
  return localAlbumsPage(std::move(filters), page, pageSize, std::move(sortTypes),
                         ServerManager::instance().currentServerType());
}

QCoro::Task<QList<AlbumEntity>> mostPlayedAlbums() {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([](SQLite::Database& c) {
    return readAlbums(c, playedAlbumsSql(QStringLiteral("play_count"), QStringLiteral("playCount")));
  });
  co_return co_await task;
}

QCoro::Task<QList<AlbumEntity>> recentlyPlayedAlbums() {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([](SQLite::Database& c) {
    return readAlbums(c, playedAlbumsSql(QStringLiteral("last_play_time"), QStringLiteral("lastPlayTime")));
  });
  co_return co_await task;
}

QCoro::Task<std::optional<AlbumEntity>> findAlbumById(QString id) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([id](SQLite::Database& c) {
    return firstOf(readAlbums(c, QStringLiteral("SELECT * FROM album WHERE _id = ?"), {id}));
  });
  co_return co_await task;
}

QCoro::Task<int> deleteAlbum(QString id) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([id](SQLite::Database& c) {
    return executeStatement(c, QStringLiteral("DELETE FROM album WHERE _id = ?"), {id});
  });
  co_return co_await task;
}

QCoro::Task<PageResult<AlbumEntity>> searchAlbums(QString keyword) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  const QString pattern = QLatin1Char('%') + keyword + QLatin1Char('%');
  auto task = database->run([pattern](SQLite::Database& c) {
    // The pattern is bound once per placeholder, in both statements. There is no LIMIT, so the
    // rows are all the matches.
    const QString condition = QStringLiteral(" WHERE title LIKE ? OR artist LIKE ?");
    QList<AlbumEntity> rows = readAlbums(c, QStringLiteral("SELECT * FROM album") + condition, {pattern, pattern});
    const qint64 count =
        queryInteger(c, QStringLiteral("SELECT COUNT(*) as count FROM album") + condition, {pattern, pattern});
    return std::pair(rows, static_cast<int>(count));
  });
  PageResult<AlbumEntity> result;
  result.page = 1;
  result.pageSize = 20;
  std::tie(result.items, result.total) = co_await task;
  co_return result;
}

QCoro::Task<void> saveAlbums(QList<AlbumEntity> albums) {
  return saveRecordRows("album", kAlbumColumns, std::move(albums));
}

}  // namespace lirafon
