/*
 * Turns library list filters into SQL conditions for the song and album tables, and tests the same
 * kind of filters on songs already in memory. On the SQL side a filter becomes a Condition through
 * songCondition or albumCondition; one that yields none is dropped, and the rest are joined with
 * AND, clauses and arguments in the same order. Song conditions can use the search index when a
 * lookup is passed, and come in two forms so that a page read can choose between an index and the
 * list's order. The in-memory side, filterSongs, applies passesFilter song by song and runs no
 * query.
 */
#include "library/list_filter.h"

#include <QRegularExpression>

#include "servers/music_service.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

// The clause, its alongOrder form and its ownCount share one argument list, so all of them must
// hold the same placeholders in the same order.
struct Condition {
  QString clause;
  QVariantList arguments;
  // The clause with the index it would read switched off (a unary + before the column), so that
  // a page walks the list's order instead; the clause itself when no index answers it.
  std::optional<QString> alongOrder;
  // The statement that counts the songs of this condition alone, with the same arguments.
  std::optional<QString> ownCount;
};

// A condition on one song column that the column's index answers.
Condition columnCondition(const QString& column, const QString& test, QVariantList arguments) {
  // SQLite does not use an index for a column behind a unary +: "a.rating" with " = ?" gives
  // "a.rating = ?" and "+a.rating = ?". The + also takes away the column's type affinity, so
  // arguments must be bound in the type the column stores, or the two forms may keep different
  // rows. The column and test go into the SQL as text and must be literals; values belong in the
  // arguments.
  return Condition{column + test, std::move(arguments), QLatin1Char('+') + column + test, std::nullopt};
}

// Lower-cased to be compared with lower(column): "AbBa" becomes "%abba%". A "%" or "_" in the
// keyword is not escaped and acts as a wildcard; an empty keyword gives "%%", which matches any
// text that is not NULL.
QString keywordPattern(const QVariant& value) {
  return QLatin1Char('%') + value.toString().toLower() + QLatin1Char('%');
}

std::optional<YearRange> yearRangeOf(const QVariant& value) {
  // The stored type must be exactly YearRange; nothing is converted. A plain number such as 1990
  // gives none, and the caller then leaves the filter out instead of matching nothing.
  if (value.metaType() != QMetaType::fromType<YearRange>()) {
    return std::nullopt;
  }
  return value.value<YearRange>();
}

std::optional<AlbumType> albumTypeOf(const QVariant& value) {
  if (value.metaType() != QMetaType::fromType<AlbumType>()) {
    return std::nullopt;
  }
  return value.value<AlbumType>();
}

// What turns stars into a stored rating: 4 stars are 8 on a ten-point server and 4 on a five-point
// one.
double ratingFactorOf(MusicServerType serverType) {
  return ratingScaleOf(serverType) == 10.0 ? 2.0 : 1.0;
}

std::optional<Condition> decadeCondition(const QVariant& value) {
  const std::optional<YearRange> range = yearRangeOf(value);
  if (!range) {
    return std::nullopt;
  }
  // Both ends are inclusive: 1990 to 1999 keeps both years. A row whose year is NULL passes
  // neither comparison and drops out. The column has no alias because song and album queries share
  // this condition.
  return Condition{"year >= ? AND year <= ?", {range->min, range->max}, "+year >= ? AND +year <= ?", std::nullopt};
}

// The keyword through the search index: the songs whose lowered texts hold it, which is what
// lower(column) LIKE '%keyword%' keeps when the keyword has no wildcard.
std::optional<Condition> indexedKeywordCondition(const QString& keyword, const SongSearchLookup* search) {
  // None means "use the scan", which songCondition then builds; it does not mean that nothing
  // matches.
  if (!search) {
    return std::nullopt;
  }
  const std::optional<QString> expression = search->keywordExpression(keyword);
  if (!expression) {
    return std::nullopt;
  }
  // An empty expression says that no song holds the keyword. The constant 0 makes the whole AND
  // chain false without asking the search index, and has no placeholder, hence no argument.
  if (expression->isEmpty()) {
    return Condition{"0", {}};
  }
  return Condition{"a.rowid IN (SELECT rowid FROM song_search WHERE song_search MATCH ?)", {*expression},
                   "+a.rowid IN (SELECT rowid FROM song_search WHERE song_search MATCH ?)",
                   "SELECT count(*) FROM song_search WHERE song_search MATCH ?"};
}

// LIKE '%/id/%' finds one whole item of the id lists, ASCII letters in any case, as song_artist
// (NOCASE) does; an id with a "/" spans items, which only the scan sees.
std::optional<Condition> indexedArtistCondition(const QString& id, const SongSearchLookup* search) {
  if (!search || id.contains(QLatin1Char('/'))) {
    return std::nullopt;
  }
  // The count over song_artist equals the number of songs as long as a song and artist pair has
  // one row there.
  return Condition{"a.rowid IN (SELECT song_rowid FROM song_artist WHERE artist_id = ?)", {id},
                   "+a.rowid IN (SELECT song_rowid FROM song_artist WHERE artist_id = ?)",
                   "SELECT count(*) FROM song_artist WHERE artist_id = ?"};
}

// A title that ends in a parenthesised part: the search index knows the titles that end in ")"
// (the trigram of ")" and the two closing characters of every indexed text), so that only those
// are tested instead of every title.
Condition versionsCondition(const SongSearchLookup* search) {
  const QString pattern = QStringLiteral("%(%)");
  if (!search) {
    return Condition{"a.title like ?", {pattern}, std::nullopt, std::nullopt};
  }
  // The column prefix keeps the match to titles, and the quotes make the parenthesis part of the
  // searched text instead of FTS5 syntax.
  const QString closing = QStringLiteral("title : \")") + QString(2, QChar(1)) + QLatin1Char('"');
  const QString candidates = QStringLiteral("a.rowid IN (SELECT rowid FROM song_search WHERE song_search MATCH ?)");
  // The index finds a superset, so the LIKE must stay: "Song (Live)" passes both tests, while
  // "Song :)" ends in ")" but has no "(". For the same reason there is no ownCount. The closing
  // text comes before the pattern because its placeholder does.
  return Condition{candidates + " AND a.title like ?", {closing, pattern},
                   QLatin1Char('+') + candidates + " AND a.title like ?", std::nullopt};
}

// Builds the condition of one filter on the song table under the alias a. Keyword and artist try
// the search index first and fall back to a LIKE scan; a type without a song condition gives none.
std::optional<Condition> songCondition(const ListFilter& filter, double ratingFactor, const SongSearchLookup* search) {
  switch (filter.type) {
    case FilterType::keyword: {
      // The lookup expects a lower-cased keyword, so it is lowered here; the scan below does its
      // own lowering in keywordPattern.
      if (std::optional<Condition> indexed = indexedKeywordCondition(filter.value.toString().toLower(), search)) {
        return indexed;
      }
      // One copy of the pattern per placeholder: a column added to the clause needs another copy
      // in the arguments.
      const QString pattern = keywordPattern(filter.value);
      return Condition{
          "(lower(a.title) like ? OR lower(a.album) like ? OR lower(a.artist) like ? OR "
          "lower(a.album_artist) like ?)",
          {pattern, pattern, pattern, pattern}};
    }
    case FilterType::stars:
      return columnCondition("a.rating", " = ?", {filter.value.toDouble() * ratingFactor});
    case FilterType::favorite:
      return columnCondition("a.starred", " is not null", {});
    case FilterType::artist: {
      if (std::optional<Condition> indexed = indexedArtistCondition(filter.value.toString(), search)) {
        return indexed;
      }
      const QString pattern = framedItemPattern(filter.value.toString());
      return Condition{"(a.artist_id like ? ESCAPE '\\' OR a.album_artist_id like ? ESCAPE '\\')",
                       {pattern, pattern}};
    }
    case FilterType::album:
      return columnCondition("a.album_id", " = ?", {filter.value.toString()});
    case FilterType::fileType:
      // Compared in lower case, so a filter value of "FLAC" finds rows whose suffix is stored as
      // "flac".
      return columnCondition("a.suffix", " = ?", {filter.value.toString().toLower()});
    case FilterType::multipleVersions:
      return versionsCondition(search);
    case FilterType::decade:
      return decadeCondition(filter.value);
    case FilterType::maxDuration:
      return columnCondition("a.duration", " <= ?", {filter.value});
    default:
      return std::nullopt;
  }
}

std::optional<Condition> albumTypeCondition(const QVariant& value) {
  const std::optional<AlbumType> type = albumTypeOf(value);
  if (!type) {
    return std::nullopt;
  }
  // Without a default label the compiler can warn about an album type that has no case; the return
  // after the switch covers values outside the enum.
  switch (*type) {
    case AlbumType::track:
      return Condition{"song_count = 1", {}};
    case AlbumType::live:
      // The tag may stand in half-width or full-width parentheses. LIKE ignores the case of ASCII
      // letters, so "(Live)" matches too.
      return Condition{"(title like ? OR title like ?)",
                       {QStringLiteral("%(live)%"), QStringLiteral("%（live）%")}};
    case AlbumType::compilation:
      return Condition{"song_count >= 100", {}};
  }
  return std::nullopt;
}

// The album counterpart of songCondition, with bare column names since the album query has no
// alias. Types that apply to songs alone, such as fileType and maxDuration, give none and do not
// narrow an album list.
std::optional<Condition> albumCondition(const ListFilter& filter, double ratingFactor) {
  switch (filter.type) {
    case FilterType::keyword: {
      const QString pattern = keywordPattern(filter.value);
      return Condition{"(lower(title) like ? OR lower(artist) like ? OR lower(album_artist) like ?)",
                       {pattern, pattern, pattern}};
    }
    case FilterType::stars:
      return Condition{"rating = ?", {filter.value.toDouble() * ratingFactor}};
    case FilterType::favorite:
      return Condition{"starred is not null", {}};
    case FilterType::artist: {
      const QString pattern = framedItemPattern(filter.value.toString());
      return Condition{"(artist_id like ? ESCAPE '\\' OR album_artist_id like ? ESCAPE '\\')",
                       {pattern, pattern}};
    }
    case FilterType::albumType:
      return albumTypeCondition(filter.value);
    case FilterType::decade:
      return decadeCondition(filter.value);
    default:
      return std::nullopt;
  }
}

// The builder is a template parameter so that both a lambda holding the search lookup and the
// plain albumCondition fit. Conditions keep the order of the filters.
template <typename ConditionOf>
QList<Condition> conditionsOf(const QList<ListFilter>& filters, MusicServerType serverType, ConditionOf conditionOf) {
  const double factor = ratingFactorOf(serverType);
  QList<Condition> conditions;
  for (const ListFilter& filter : filters) {
    if (std::optional<Condition> condition = conditionOf(filter, factor)) {
      conditions << std::move(*condition);
    }
  }
  return conditions;
}

// The clauses are joined with a bare AND, which binds tighter than OR, so a clause that contains
// OR must bring its own parentheses.
WhereClause joined(const QList<Condition>& conditions, bool alongOrder) {
  QStringList clauses;
  QVariantList arguments;
  for (const Condition& condition : conditions) {
    // A condition without an alongOrder form has no index to switch off, so its normal clause
    // serves both reads.
    clauses << (alongOrder ? condition.alongOrder.value_or(condition.clause) : condition.clause);
    arguments << condition.arguments;
  }
  return WhereClause{clauses.join(QStringLiteral(" AND ")), arguments};
}

template <typename ConditionOf>
std::optional<WhereClause> joinConditions(const QList<ListFilter>& filters,
                                          MusicServerType serverType, ConditionOf conditionOf) {
  const QList<Condition> conditions = conditionsOf(filters, serverType, conditionOf);
  // None rather than an empty clause, so that the caller does not write a WHERE with nothing after
  // it.
  if (conditions.isEmpty()) {
    return std::nullopt;
  }
  return joined(conditions, false);
}

// The keyword must already be lower-cased. It is looked for as plain text, so "%" and "_" have no
// special meaning here, and an empty keyword passes every song.
bool passesKeyword(const SongEntity& song, const QString& keyword) {
  return song.title.toLower().contains(keyword) ||
         song.artists.join('/').toLower().contains(keyword) ||
         song.album.toLower().contains(keyword);
}

bool passesFilter(const SongEntity& song, const ListFilter& filter, qint64 ratingDivisor) {
  // Static, so the pattern is compiled once and not for each song. A parenthesised part counts
  // anywhere in the title, in half-width or full-width form.
  static const QRegularExpression versionPart(QStringLiteral("\\(.*\\)|（.*）"));
  switch (filter.type) {
    case FilterType::keyword:
      return passesKeyword(song, filter.value.toString().toLower());
    case FilterType::favorite:
      return song.starred.has_value();
    case FilterType::multipleVersions:
      return versionPart.match(song.title).hasMatch();
    case FilterType::stars:
      // The reverse of the SQL side: the stored rating is divided down to stars instead of the
      // stars being multiplied up, so 8 with divisor 2 is tested as 4.
      return song.rating / ratingDivisor == filter.value.toLongLong();
    case FilterType::decade: {
      const std::optional<YearRange> range = yearRangeOf(filter.value);
      // A song without a year counts as 1970, so a range of 1970 to 1979 keeps it and one of 1990
      // to 1999 does not.
      const qint64 year = song.year.value_or(1970);
      return !range || (range->min <= year && year <= range->max);
    }
    case FilterType::fileType:
      // The song's suffix is upper-cased but the filter value is not, so the value must arrive as
      // "FLAC", not "flac". A song without a suffix fails.
      return song.suffix && song.suffix->toUpper() == filter.value.toString();
    default:
      // A type that is not tested here leaves the song in the list.
      return true;
  }
}

}  // namespace

// ratingFactorOf and filterSongs compare this result with exactly 10.0 and treat anything else as
// one point per star; another scale needs a change in both.
double ratingScaleOf(MusicServerType type) {
  switch (type) {
    case MusicServerType::jellyfin:
    case MusicServerType::emby:
    case MusicServerType::plex:
      return 10.0;
    default:
      return 5.0;
  }
}

std::optional<WhereClause> songWhere(const QList<ListFilter>& filters, MusicServerType serverType,
                                     const SongSearchLookup* search) {
  return joinConditions(filters, serverType,
                        [search](const ListFilter& filter, double factor) { return songCondition(filter, factor, search); });
}

std::optional<SongConditions> songConditions(const QList<ListFilter>& filters, MusicServerType serverType,
                                             const SongSearchLookup* search) {
  const QList<Condition> conditions = conditionsOf(
      filters, serverType, [search](const ListFilter& filter, double factor) { return songCondition(filter, factor, search); });
  if (conditions.isEmpty()) {
    return std::nullopt;
  }
  std::optional<WhereClause> ownCount;
  // An index count knows nothing of other conditions, so it is offered for a single one: a keyword
  // alone may have it, a keyword with a star filter does not.
  if (conditions.size() == 1 && conditions.first().ownCount) {
    ownCount = WhereClause{*conditions.first().ownCount, conditions.first().arguments};
  }
  return SongConditions{joined(conditions, false), joined(conditions, true), ownCount};
}

std::optional<WhereClause> albumWhere(const QList<ListFilter>& filters,
                                      MusicServerType serverType) {
  return joinConditions(filters, serverType, albumCondition);
}

std::optional<WhereClause> songWhere(const QList<ListFilter>& filters) {
  return songWhere(filters, ServerManager::instance().currentServerType());
}

std::optional<WhereClause> albumWhere(const QList<ListFilter>& filters) {
  return albumWhere(filters, ServerManager::instance().currentServerType());
}

QList<SongEntity> filterSongs(MusicServerType serverType, const QList<ListFilter>& filters,
                              const QList<SongEntity>& songs) {
  if (filters.isEmpty()) {
    return songs;
  }
  const qint64 divisor = ratingScaleOf(serverType) == 10.0 ? 2 : 1;
  QList<SongEntity> kept;
  for (const SongEntity& song : songs) {
    // Filters combine with AND, as in the SQL, and testing a song stops at the first one it fails.
    const bool passes = std::all_of(filters.begin(), filters.end(), [&](const ListFilter& f) {
      return passesFilter(song, f, divisor);
    });
    if (passes) {
      kept.append(song);
    }
  }
  return kept;
}

QList<SongEntity> filterSongs(const MusicService& service, const QList<ListFilter>& filters,
                              const QList<SongEntity>& songs) {
  return filterSongs(service.serverType(), filters, songs);
}

QString framedItemPattern(const QString& id) {
  QString escaped;
  escaped.reserve(id.size() + 4);
  for (QChar c : id) {
    // Without the escapes "a_b" would also match "axb"; it becomes "%/a\_b/%". The backslash
    // itself is escaped too, or it would change the meaning of the character after it. The slashes
    // around the id keep "12" from matching inside "/123/".
    if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) {
      escaped += QLatin1Char('\\');
    }
    escaped += c;
  }
  return QStringLiteral("%/") + escaped + QStringLiteral("/%");
}

}  // namespace lirafon
