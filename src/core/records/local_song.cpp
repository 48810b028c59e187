/*
 * Carries a song's local state to and from its table row and lists its columns for queries. The
 * column list, the writer and the reader each spell out the same names, so a new column has to be
 * added to all three. A column left out of a query reads as none, and that none is what a later
 * save would hand on.
 */
#include "core/records/local_song.h"

#include <QStringList>

#include "core/records/row_value.h"

namespace lirafon {
namespace {

// Every query that reads songs with their local state selects these, so a song saved back
// keeps its stored long-audio progress.
const QStringList& stateColumns() {
  // Holds every stored column but _id; the order here is the order in the query text.
  static const QStringList columns{
      QStringLiteral("cached_file_path"), QStringLiteral("recommend_date"),
      QStringLiteral("last_queue_order"), QStringLiteral("lyric_offset"),
      QStringLiteral("saved_lyrics"),     QStringLiteral("last_play_progress")};
  return columns;
}

}  // namespace

// The file size is not among the entries, as it is never stored.
RowMap LocalSong::toMap() const {
  return rowMapOf({{QStringLiteral("_id"), id},
                   {QStringLiteral("cached_file_path"), variantOf(cachedFilePath)},
                   {QStringLiteral("recommend_date"), variantOf(recommendDate)},
                   {QStringLiteral("last_queue_order"), variantOf(lastQueueOrder)},
                   {QStringLiteral("lyric_offset"), variantOf(lyricOffset)},
                   {QStringLiteral("saved_lyrics"), variantOf(savedLyrics)},
                   {QStringLiteral("last_play_progress"), variantOf(lastPlayProgress)}});
}

LocalSong LocalSong::fromMap(const RowMap& row) {
  const RowReader reader(row, "local_song");
  LocalSong song;
  // Only _id is required; every other column falls to none when null or absent.
  song.id = reader.text(QStringLiteral("_id"));
  song.cachedFilePath = reader.optionalText(QStringLiteral("cached_file_path"));
  song.recommendDate = reader.optionalText(QStringLiteral("recommend_date"));
  song.lastQueueOrder = reader.optionalInteger(QStringLiteral("last_queue_order"));
  song.lyricOffset = reader.optionalInteger(QStringLiteral("lyric_offset"));
  song.savedLyrics = reader.optionalText(QStringLiteral("saved_lyrics"));
  song.lastPlayProgress = reader.optionalInteger(QStringLiteral("last_play_progress"));
  return song;
}

LocalSong localSongFromRow(const RowMap& row) {
  return LocalSong::fromMap(row);
}

QString localSongColumns(const QString& alias) {
  QStringList qualified;
  // With the alias "l" the result begins "l.cached_file_path,l.recommend_date". The alias goes in
  // as it is given, without quoting.
  for (const QString& column : stateColumns()) qualified << alias + '.' + column;
  return qualified.join(',');
}

}  // namespace lirafon
