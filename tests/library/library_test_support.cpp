/*
 * Builds predictable songs, writes single rows and opens database files directly, then reads back
 * the schema version, columns and table names so tests can compare them.
 */
#include "library_test_support.h"

#include "library/row_writer.h"
#include "library/sql_values.h"

namespace lirafon {

// Album name and ids derive from the song id, so "7" gives "Album 7" and "al-7", while every song
// shares artist "ar-1".
SongEntity makeSong(const QString& id, const QString& title) {
  SongEntity song;
  song.id = id;
  song.title = title;
  song.album = QStringLiteral("Album ") + id;
  song.albumId = QStringLiteral("al-") + id;
  song.artists = {QStringLiteral("Artist")};
  song.artistIds = {QStringLiteral("ar-1")};
  song.type = QStringLiteral("music");
  song.suffix = QStringLiteral("mp3");
  song.duration = 200;
  song.createTime = QDateTime(QDate(2024, 1, 1), QTime(12, 0));
  // Runs after the fields are filled in, since keys computed earlier could not reflect them.
  song.computeSortKeys();
  return song;
}

// The column list comes from the row's own keys.
void insertRow(SQLite::Database& connection, const char* table, const RowMap& row) {
  RowWriter(connection, table, row.keys()).write(row);
}

std::unique_ptr<SQLite::Database> rawConnection(const QString& path) {
  auto connection = std::make_unique<SQLite::Database>(path.toStdString(),
                                                       SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  // Fixtures are thrown away with their temp dir; no need to wait for the disk.
  connection->exec("PRAGMA synchronous = OFF");
  return connection;
}

// OPEN_CREATE means a missing file reads as version 0 instead of failing; the temporary connection
// lasts until getInt() has returned.
int fileUserVersion(const QString& path) {
  return rawConnection(path)->execAndGet("PRAGMA user_version").getInt();
}

// An unknown table gives an empty list, because table_info then returns no rows.
QStringList tableColumns(SQLite::Database& connection, const QString& table) {
  QStringList columns;
  for (const RowMap& row : queryRows(connection, QStringLiteral("PRAGMA table_info(") + table + ')')) {
    columns << row.value(QStringLiteral("name")).toString();
  }
  return columns;
}

QStringList tableNames(SQLite::Database& connection) {
  QStringList names;
  for (const RowMap& row : queryRows(
           connection, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
    names << row.value(QStringLiteral("name")).toString();
  }
  return names;
}

}  // namespace lirafon
