#include "library/song_search_index.h"

#include <array>

#include "library/sql_values.h"

namespace lirafon {

namespace {

// Two characters that no keyword holds close every indexed text, so that each of its characters
// starts a trigram: a keyword of one or two characters is then the start of a trigram wherever
// it occurs, and is found through the trigram list.
QString indexedText(const char* column) {
  return QStringLiteral("lower(%1) || char(1, 1)").arg(QLatin1String(column));
}

QString indexedTexts(const char* row) {
  QStringList texts;
  for (const char* column : {"title", "album", "artist", "album_artist"}) {
    texts << indexedText((QByteArray(row) + column).constData());
  }
  return texts.join(QStringLiteral(", "));
}

const std::array<const char*, 8> kParts = {"song_search",        "song_search_terms",      "song_search_insert",
                                           "song_search_update", "song_search_delete",     "song_artist",
                                           "song_artist_song_index", "song_artist_delete"};

// More trigrams than this behind a keyword of one or two characters: it is in most songs anyway,
// and scanning them costs less than the query would.
constexpr int kMaxPrefixTerms = 256;

bool exists(SQLite::Database& connection, const char* name) {
  return queryInteger(connection, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"),
                      {QString::fromLatin1(name)}) > 0;
}

void execute(SQLite::Database& connection, const QString& sql) {
  connection.exec(sql.toStdString());
}

void createKeywordIndex(SQLite::Database& connection) {
  execute(connection, QStringLiteral("CREATE VIRTUAL TABLE song_search USING fts5(title, album, artist, album_artist, "
                                     "tokenize = 'trigram case_sensitive 1')"));
  execute(connection,
          QStringLiteral("INSERT INTO song_search (rowid, title, album, artist, album_artist) SELECT rowid, %1 FROM song")
              .arg(indexedTexts("")));
}

void createKeywordTriggers(SQLite::Database& connection) {
  execute(connection, QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS song_search_terms USING fts5vocab(song_search, row)"));
  execute(connection, QStringLiteral("CREATE TRIGGER IF NOT EXISTS song_search_insert AFTER INSERT ON song BEGIN "
                                     "INSERT INTO song_search (rowid, title, album, artist, album_artist) "
                                     "VALUES (new.rowid, %1); END")
                          .arg(indexedTexts("new.")));
  // Only texts that changed: the stores write every column of a song they save again.
  execute(connection, QStringLiteral("CREATE TRIGGER IF NOT EXISTS song_search_update "
                                     "AFTER UPDATE OF title, album, artist, album_artist ON song "
                                     "WHEN old.title IS NOT new.title OR old.album IS NOT new.album OR "
                                     "old.artist IS NOT new.artist OR old.album_artist IS NOT new.album_artist BEGIN "
                                     "UPDATE song_search SET (title, album, artist, album_artist) = (%1) "
                                     "WHERE rowid = old.rowid; END")
                          .arg(indexedTexts("new.")));
  // A row replaced by INSERT OR REPLACE is deleted first (the connection runs recursive
  // triggers), so its old entry goes.
  execute(connection, QStringLiteral("CREATE TRIGGER IF NOT EXISTS song_search_delete AFTER DELETE ON song BEGIN "
                                     "DELETE FROM song_search WHERE rowid = old.rowid; END"));
}

void createArtistTable(SQLite::Database& connection) {
  // NOCASE, as LIKE compares ASCII letters.
  execute(connection, QStringLiteral("CREATE TABLE song_artist (artist_id TEXT NOT NULL COLLATE NOCASE, "
                                     "song_rowid INTEGER NOT NULL, PRIMARY KEY (artist_id, song_rowid)) WITHOUT ROWID"));
  execute(connection, QStringLiteral("CREATE INDEX song_artist_song_index ON song_artist (song_rowid)"));
  // Filled in one statement that splits the lists as framedItemsOf does (the parts between the
  // first and the last slash): row by row, 100,000 songs took several times as long.
  execute(connection,
          QStringLiteral(
              "WITH RECURSIVE lists(song_rowid, ids) AS (SELECT rowid, artist_id FROM song "
              "UNION ALL SELECT rowid, album_artist_id FROM song WHERE album_artist_id IS NOT NULL), "
              "parts(song_rowid, item, rest) AS (SELECT song_rowid, NULL, substr(ids, instr(ids, '/') + 1) FROM lists "
              "WHERE instr(ids, '/') > 0 UNION ALL SELECT song_rowid, substr(rest, 1, instr(rest, '/') - 1), "
              "substr(rest, instr(rest, '/') + 1) FROM parts WHERE instr(rest, '/') > 0) "
              "INSERT OR IGNORE INTO song_artist (artist_id, song_rowid) "
              "SELECT item, song_rowid FROM parts WHERE item IS NOT NULL"));
}

void createArtistTrigger(SQLite::Database& connection) {
  execute(connection, QStringLiteral("CREATE TRIGGER IF NOT EXISTS song_artist_delete AFTER DELETE ON song BEGIN "
                                     "DELETE FROM song_artist WHERE song_rowid = old.rowid; END"));
}

// What SQLite's lower() gives, with which the index holds its texts: ASCII letters folded, every
// other character as it is (the same letters that LIKE compares in any case).
QString sqliteLowered(QString text) {
  for (QChar& c : text) {
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
      c = QChar(c.unicode() + ('a' - 'A'));
    }
  }
  return text;
}

QString phraseOf(QString text) {
  return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

}  // namespace

bool hasSongSearchIndex(SQLite::Database& connection) {
  QStringList names;
  for (const char* part : kParts) {
    names << QString::fromLatin1(part);
  }
  QVariantList arguments(names.begin(), names.end());
  return queryInteger(connection,
                      QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN (%1)")
                          .arg(placeholders(arguments.size())),
                      arguments) == static_cast<qint64>(kParts.size());
}

void createSongSearchIndex(SQLite::Database& connection) {
  // Filled before its triggers exist, so that a part made anew never holds a row twice.
  if (!exists(connection, "song_search")) {
    createKeywordIndex(connection);
  }
  createKeywordTriggers(connection);
  if (!exists(connection, "song_artist")) {
    createArtistTable(connection);
  }
  createArtistTrigger(connection);
}

void dropSongSearchIndex(SQLite::Database& connection) {
  for (const char* trigger : {"song_search_insert", "song_search_update", "song_search_delete", "song_artist_delete"}) {
    execute(connection, QStringLiteral("DROP TRIGGER IF EXISTS ") + QLatin1String(trigger));
  }
  for (const char* table : {"song_search_terms", "song_search", "song_artist"}) {
    execute(connection, QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(table));
  }
}

int deleteAllSongRows(SQLite::Database& connection) {
  // Without triggers SQLite empties the table at once instead of deleting row by row.
  const bool indexed = hasSongSearchIndex(connection);
  dropSongSearchIndex(connection);
  const int deleted = executeStatement(connection, QStringLiteral("DELETE FROM song"));
  if (indexed) {
    createSongSearchIndex(connection);
  }
  return deleted;
}

std::optional<QString> keywordSearchExpression(SQLite::Database& connection, const QString& keyword) {
  if (keyword.isEmpty() || keyword.contains(QLatin1Char('%')) || keyword.contains(QLatin1Char('_')) ||
      keyword.contains(QChar(1))) {
    return std::nullopt;
  }
  if (keyword.toUcs4().size() >= 3) {
    return phraseOf(keyword);
  }
  // Terms come in byte order, which keeps those that start with the keyword together.
  SQLite::Statement terms(connection, "SELECT term FROM song_search_terms WHERE term >= ?");
  terms.bind(1, keyword.toStdString());
  QStringList phrases;
  while (terms.executeStep()) {
    const QString term = QString::fromUtf8(terms.getColumn(0).getText());
    if (!term.startsWith(keyword)) {
      break;
    }
    if (phrases.size() == kMaxPrefixTerms) {
      return std::nullopt;
    }
    phrases << phraseOf(term);
  }
  return phrases.join(QStringLiteral(" OR "));
}

std::pair<QString, QVariantList> songSearchWhere(SQLite::Database& connection, const QString& keyword) {
  if (hasSongSearchIndex(connection)) {
    if (const std::optional<QString> expression = keywordSearchExpression(connection, sqliteLowered(keyword))) {
      if (expression->isEmpty()) {
        return {QStringLiteral("0"), {}};
      }
      return {QStringLiteral("a.rowid IN (SELECT rowid FROM song_search WHERE song_search MATCH ?)"),
              {QStringLiteral("{title album artist} : (") + *expression + QLatin1Char(')')}};
    }
  }
  const QString pattern = QLatin1Char('%') + keyword + QLatin1Char('%');
  return {QStringLiteral("a.title LIKE ? OR a.artist LIKE ? OR a.album LIKE ?"), {pattern, pattern, pattern}};
}

QStringList framedItemsOf(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('/'));
  return parts.size() < 3 ? QStringList() : parts.mid(1, parts.size() - 2);
}

SongArtistWriter::SongArtistWriter(SQLite::Database& connection) {
  if (exists(connection, "song_artist")) {
    insert_.emplace(connection, "INSERT OR IGNORE INTO song_artist (artist_id, song_rowid) VALUES (?, ?)");
    remove_.emplace(connection, "DELETE FROM song_artist WHERE song_rowid = ?");
  }
}

void SongArtistWriter::write(qint64 songRowId, const QString& artistIds, const std::optional<QString>& albumArtistIds) {
  if (!insert_) {
    return;
  }
  QStringList items = framedItemsOf(artistIds);
  if (albumArtistIds) {
    items << framedItemsOf(*albumArtistIds);
  }
  // A row written again keeps its rowid, and may have other artists now.
  remove_->reset();
  remove_->bind(1, static_cast<int64_t>(songRowId));
  remove_->exec();
  for (const QString& item : items) {
    insert_->reset();
    insert_->bind(1, item.toStdString());
    insert_->bind(2, static_cast<int64_t>(songRowId));
    insert_->exec();
  }
}

}  // namespace lirafon
