/*
 * Runs the artist table's statements as lambdas on the library database and awaits their results.
 * Rows come back through readArtists, which converts them to ArtistEntity values; ids and keywords
 * are bound as arguments and captured by value. Single and bulk saves share one column list, so a
 * new column has to be added there once for both.
 */
#include "library/artist_store.h"


#include "library/library_database.h"
#include "library/row_writer.h"
#include "library/sql_values.h"

namespace lirafon {

namespace {

const QStringList kArtistColumns = {"_id",        "name",       "biography",        "album_count",
                                    "song_count", "play_count", "rating",           "size",
                                    "artist_image_url", "index_type", "play_date", "starred",
                                    "sync_id"};

QList<ArtistEntity> readArtists(SQLite::Database& c, const QString& sql, const QVariantList& arguments = {}) {
  return queryRecords(c, sql, arguments, ArtistEntity::fromMap);
}

}  // namespace

QCoro::Task<QList<ArtistEntity>> allArtists() {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([](SQLite::Database& c) {
    // Sorting by index_type first keeps the artists of one index letter together, so a list can be
    // cut into letter groups in one pass.
    return readArtists(c, QStringLiteral("SELECT * FROM artist ORDER BY index_type, name"));
  });
  co_return co_await task;
}

QCoro::Task<QList<ArtistEntity>> searchArtists(QString keyword) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  const QString pattern = QLatin1Char('%') + keyword + QLatin1Char('%');
  auto task = database->run([pattern](SQLite::Database& c) {
    // The percent signs are part of the bound value, since a placeholder inside a quoted SQL
    // string would be plain text.
    return readArtists(c, QStringLiteral("SELECT * FROM artist WHERE name like ?"), {pattern});
  });
  co_return co_await task;
}

QCoro::Task<std::optional<ArtistEntity>> findArtistById(QString id) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([id](SQLite::Database& c) {
    return firstOf(readArtists(c, QStringLiteral("SELECT * FROM artist WHERE _id = ?"), {id}));
  });
  co_return co_await task;
}

QCoro::Task<qint64> saveArtist(ArtistEntity artist) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([artist](SQLite::Database& c) {
    // The writer is built for this one row, and what write returns becomes the result. For many
    // artists saveArtists is the better choice, as it commits the list once.
    return RowWriter(c, "artist", kArtistColumns).write(artist.toMap());
  });
  co_return co_await task;
}

QCoro::Task<int> deleteArtist(QString id) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([id](SQLite::Database& c) {
    return executeStatement(c, QStringLiteral("DELETE FROM artist WHERE _id = ?"), {id});
  });
  co_return co_await task;
}

QCoro::Task<void> saveArtists(QList<ArtistEntity> artists) {
  return saveRecordRows("artist", kArtistColumns, std::move(artists));
}

}  // namespace lirafon
