#include "library/song_row_writer.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include "core/records/stored_value.h"
#include "library/sql_values.h"

namespace lirafon {

namespace {

// A column of the song table with the binding of its value, as SongEntity::toMap gives it.
struct SongColumn {
  const char* name;
  void (*bind)(SongRowWriter& row, const SongEntity& song);
};

std::optional<QString> storedListOrNone(const QStringList& items) {
  return items.isEmpty() ? std::nullopt : std::optional(storedListText(items));
}

std::optional<QString> storedDateOrNone(const std::optional<QDateTime>& value) {
  return value ? std::optional(storedDateText(*value)) : std::nullopt;
}

using Row = SongRowWriter;
using Entity = SongEntity;

const std::array<SongColumn, 36> kSongColumns = {{
    {"_id", [](Row& r, const Entity& s) { r.bindText(s.id); }},
    {"title", [](Row& r, const Entity& s) { r.bindText(s.title); }},
    {"album", [](Row& r, const Entity& s) { r.bindText(s.album); }},
    {"artist", [](Row& r, const Entity& s) { r.bindText(storedListText(s.artists)); }},
    {"album_artist", [](Row& r, const Entity& s) { r.bindText(storedListOrNone(s.albumArtists)); }},
    {"disc_number", [](Row& r, const Entity& s) { r.bindInteger(s.discNumber); }},
    {"disc_subtitle", [](Row& r, const Entity& s) { r.bindText(s.discSubtitle); }},
    {"track", [](Row& r, const Entity& s) { r.bindInteger(s.track); }},
    {"year", [](Row& r, const Entity& s) { r.bindInteger(s.year); }},
    {"cover_art_id", [](Row& r, const Entity& s) { r.bindText(s.coverArtId); }},
    {"size", [](Row& r, const Entity& s) { r.bindInteger(s.size); }},
    {"content_type", [](Row& r, const Entity& s) { r.bindText(s.contentType); }},
    {"suffix", [](Row& r, const Entity& s) { r.bindText(s.suffix); }},
    {"starred", [](Row& r, const Entity& s) { r.bindText(storedDateOrNone(s.starred)); }},
    {"duration", [](Row& r, const Entity& s) { r.bindInteger(s.duration); }},
    {"bit_rate", [](Row& r, const Entity& s) { r.bindInteger(s.bitRate); }},
    {"path", [](Row& r, const Entity& s) { r.bindText(s.path); }},
    {"play_count", [](Row& r, const Entity& s) { r.bindInteger(s.playCount); }},
    {"create_time", [](Row& r, const Entity& s) { r.bindText(storedDateOrNone(s.createTime)); }},
    {"album_id", [](Row& r, const Entity& s) { r.bindText(s.albumId); }},
    {"artist_id", [](Row& r, const Entity& s) { r.bindText(storedListText(s.artistIds)); }},
    {"album_artist_id", [](Row& r, const Entity& s) { r.bindText(storedListOrNone(s.albumArtistIds)); }},
    {"type", [](Row& r, const Entity& s) { r.bindText(s.type); }},
    {"last_play_time", [](Row& r, const Entity& s) { r.bindText(storedDateOrNone(s.lastPlayTime)); }},
    {"lyric", [](Row& r, const Entity& s) { r.bindText(s.lyric); }},
    {"rating", [](Row& r, const Entity& s) { r.bindInteger(s.rating); }},
    {"title_alpha", [](Row& r, const Entity& s) { r.bindText(s.titleAlpha); }},
    {"artist_alpha", [](Row& r, const Entity& s) { r.bindText(s.artistAlpha); }},
    {"album_alpha", [](Row& r, const Entity& s) { r.bindText(s.albumAlpha); }},
    {"sync_id", [](Row& r, const Entity& s) { r.bindText(s.syncId); }},
    {"album_peak", [](Row& r, const Entity& s) { r.bindReal(s.albumPeak); }},
    {"track_peak", [](Row& r, const Entity& s) { r.bindReal(s.trackPeak); }},
    {"album_gain", [](Row& r, const Entity& s) { r.bindReal(s.albumGain); }},
    {"track_gain", [](Row& r, const Entity& s) { r.bindReal(s.trackGain); }},
    {"folder_id", [](Row& r, const Entity& s) { r.bindText(s.folderId); }},
    {"media_source_id", [](Row& r, const Entity& s) { r.bindText(s.mediaSourceId); }},
}};

// The new value of a column of a stored row. The plays the program counted (play count, last
// play time) are kept where the server counts fewer or none: many servers (Subsonic ones among
// them) leave them out of their songs, and a search, a list or a sync that writes a song again
// would otherwise set them back to nothing.
QString updatedValueOf(const QString& column) {
  if (column == QLatin1String("play_count")) {
    return QStringLiteral("MAX(COALESCE(play_count, 0), COALESCE(excluded.play_count, 0))");
  }
  if (column == QLatin1String("last_play_time")) {
    return QStringLiteral("CASE WHEN excluded.last_play_time IS NULL THEN last_play_time "
                          "WHEN last_play_time IS NULL THEN excluded.last_play_time "
                          "ELSE MAX(last_play_time, excluded.last_play_time) END");
  }
  return QStringLiteral("excluded.") + column;
}

// Insert, or update of the stored row where there is one: the row then keeps its rowid, and
// the search index is only written again for texts that changed. The update only happens where
// a column besides sync_id differs; RETURNING then gives no row.
std::string upsertText() {
  QStringList assignments;
  QStringList differences;
  for (const QString& column : songColumnNames().mid(1)) {
    const QString updated = updatedValueOf(column);
    assignments << column + QStringLiteral(" = ") + updated;
    if (column != QLatin1String("sync_id")) {
      differences << QStringLiteral("song.%1 IS NOT (%2)").arg(column, updated);
    }
  }
  return QStringLiteral(
             "INSERT INTO song (%1) VALUES (%2) ON CONFLICT (_id) DO UPDATE SET %3 WHERE %4 RETURNING rowid")
      .arg(songColumnNames().join(','), placeholders(songColumnNames().size()), assignments.join(','),
           differences.join(QStringLiteral(" OR ")))
      .toStdString();
}

// sync_id is in no index: setting it rewrites the row alone, and a row that holds it already is
// left as it is.
const std::string kMarkText = "UPDATE song SET sync_id = ?1 WHERE _id = ?2 RETURNING rowid";

}  // namespace

const QStringList& songColumnNames() {
  static const QStringList names = [] {
    QStringList list;
    for (const SongColumn& column : kSongColumns) {
      list << QString::fromLatin1(column.name);
    }
    return list;
  }();
  return names;
}

void SongRowWriter::Finalize::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

SongRowWriter::SongRowWriter(SQLite::Database& connection)
    : connection_(connection), statement_(prepared(upsertText())), mark_(prepared(kMarkText)) {}

SongRowWriter::Statement SongRowWriter::prepared(const std::string& sql) const {
  sqlite3_stmt* statement = nullptr;
  const int result = sqlite3_prepare_v3(connection_.getHandle(), sql.c_str(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  Statement owned(statement);
  if (result != SQLITE_OK) {
    throw SQLite::Exception(connection_.getHandle(), result);
  }
  return owned;
}

SongRowWriter::Written SongRowWriter::write(const SongEntity& song) {
  sqlite3_stmt* statement = statement_.get();
  sqlite3_reset(statement);
  next_ = 1;
  nextText_ = 0;
  for (const SongColumn& column : kSongColumns) {
    column.bind(*this, song);
  }
  if (const std::optional<qint64> rowId = stepToEnd(statement)) {
    return Written{*rowId, true};
  }
  return Written{markWithRun(song), false};
}

std::optional<qint64> SongRowWriter::stepToEnd(sqlite3_stmt* statement) {
  std::optional<qint64> value;
  int result = sqlite3_step(statement);
  if (result == SQLITE_ROW) {
    value = sqlite3_column_int64(statement, 0);
    result = sqlite3_step(statement);
  }
  if (result != SQLITE_DONE) {
    // The error of the step, read before the reset that would replace it.
    SQLite::Exception error(connection_.getHandle(), result);
    sqlite3_reset(statement);
    throw error;
  }
  return value;
}

qint64 SongRowWriter::markWithRun(const SongEntity& song) {
  sqlite3_stmt* statement = mark_.get();
  sqlite3_reset(statement);
  const QByteArray id = song.id.value_or(QString()).toUtf8();
  sqlite3_bind_text(statement, 2, id.constData(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
  if (song.syncId) {
    const QByteArray syncId = song.syncId->toUtf8();
    sqlite3_bind_text(statement, 1, syncId.constData(), static_cast<int>(syncId.size()), SQLITE_TRANSIENT);
  } else {
    sqlite3_bind_null(statement, 1);
  }
  return stepToEnd(statement).value_or(0);
}

void SongRowWriter::bindText(const QString& text) {
  QByteArray& utf8 = texts_.at(nextText_++);
  utf8 = text.toUtf8();
  // A null QString still binds an empty text, as its QVariant does.
  sqlite3_bind_text(statement_.get(), next_++, utf8.isNull() ? "" : utf8.constData(), static_cast<int>(utf8.size()),
                    SQLITE_STATIC);
}

void SongRowWriter::bindText(const std::optional<QString>& text) {
  if (text) {
    bindText(*text);
  } else {
    bindNull();
  }
}

void SongRowWriter::bindInteger(qint64 value) {
  sqlite3_bind_int64(statement_.get(), next_++, value);
}

void SongRowWriter::bindInteger(const std::optional<qint64>& value) {
  if (value) {
    bindInteger(*value);
  } else {
    bindNull();
  }
}

void SongRowWriter::bindReal(double value) {
  sqlite3_bind_double(statement_.get(), next_++, value);
}

void SongRowWriter::bindNull() {
  sqlite3_bind_null(statement_.get(), next_++);
}

}  // namespace lirafon
