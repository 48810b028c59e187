#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <optional>
#include <utility>

namespace lirafon {

// The search index beside the schema, which the keyword and artist filters of song lists read
// instead of scanning every song. It changes no table of the schema and not its version, so
// older files and builds are unaffected; a file without it is simply scanned.
//
// - song_search: an FTS5 trigram index of the lowered title, album, artist and album artist of
//   every song row (its rowid is the song's), kept in step with the song table by triggers;
//   song_search_terms lists its trigrams.
// - song_artist: one row per item of a song's "/"-framed artist and album-artist id lists,
//   written by the song stores with the song row and deleted with it by a trigger.
//
// Every function runs on the database thread, inside the caller's transaction where it writes.

// Whether every part of the index is there, so that the filters may read it.
bool hasSongSearchIndex(SQLite::Database& connection);
// Creates the parts that are missing and fills each new one from the song table.
void createSongSearchIndex(SQLite::Database& connection);
// Removes every part (the song table is not touched).
void dropSongSearchIndex(SQLite::Database& connection);
// Deletes every song row and the index with it, faster than row by row.
int deleteAllSongRows(SQLite::Database& connection);

// The FTS5 expression over song_search that matches exactly the songs whose lowered title,
// album, artist or album artist contains `keyword` (itself lower-cased), as the keyword filter's
// LIKE does; "" when no song can; none when the index cannot tell (a keyword with a LIKE
// wildcard, or one or two characters that start too many trigrams) and the filter must scan.
std::optional<QString> keywordSearchExpression(SQLite::Database& connection, const QString& keyword);

// The songs whose title, artist or album holds the keyword as LIKE '%keyword%' finds it (ASCII
// letters in any case, the keyword's own % and _ as wildcards): through the index where it can
// tell, else by scanning them. A WHERE over the song table with the alias a, and its arguments.
std::pair<QString, QVariantList> songSearchWhere(SQLite::Database& connection, const QString& keyword);

// The items of a "/"-framed list that LIKE '%/item/%' finds: the parts between two slashes
// ("/a/b/" gives a and b, "//" one empty item, a text without two slashes none).
QStringList framedItemsOf(const QString& text);

// Writes the song_artist rows of one song row in place of those it had; does nothing while the table is absent (a file of
// a newer version, which is left as it is).
class SongArtistWriter {
 public:
  explicit SongArtistWriter(SQLite::Database& connection);

  void write(qint64 songRowId, const QString& artistIds, const std::optional<QString>& albumArtistIds);

 private:
  std::optional<SQLite::Statement> insert_;
  std::optional<SQLite::Statement> remove_;
};

}  // namespace lirafon
