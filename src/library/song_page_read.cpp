#include "library/song_page_read.h"

#include <QRandomGenerator>
#include <QSet>

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <optional>

#include "library/song_rows.h"
#include "library/song_search_index.h"
#include "library/sort_terms.h"
#include "library/sql_values.h"

namespace lirafon {

namespace {

// Rowids drawn for a random page in one round at most, and the rounds before the read falls back
// to random(): each round draws for what is still missing with some to spare, so that a second
// round is rare.
constexpr qint64 kMostDrawsARound = 20'000;
constexpr int kDrawRounds = 8;

QString whereOf(const WhereClause& clause) {
  return QStringLiteral(" WHERE ") + clause.first;
}

std::optional<SongConditions> conditionsOf(SQLite::Database& connection, const SongPageRequest& request) {
  // The filters read the search index whenever the file has it in full.
  std::optional<SongSearchLookup> search;
  if (hasSongSearchIndex(connection)) {
    search = SongSearchLookup{
        [&connection](const QString& keyword) { return keywordSearchExpression(connection, keyword); }};
  }
  return songConditions(request.filters, request.serverType, search ? &*search : nullptr);
}

qint64 songCount(SQLite::Database& connection) {
  return queryInteger(connection, QStringLiteral("SELECT count(*) FROM song"));
}

qint64 matchingCount(SQLite::Database& connection, const std::optional<SongConditions>& conditions) {
  if (!conditions) {
    return songCount(connection);
  }
  if (conditions->ownCount) {
    return queryInteger(connection, conditions->ownCount->first, conditions->ownCount->second);
  }
  return queryInteger(connection, QStringLiteral("SELECT count(*) FROM song a") + whereOf(conditions->byIndex),
                      conditions->byIndex.second);
}

// Reading the songs that the conditions' indices give takes a step for each matching song, and
// they must all be sorted; walking the order's index takes about (rows up to the page's end) ×
// songs / matching steps before the page is full.
bool walksOrder(qint64 matching, qint64 songs, qint64 rowsToPageEnd) {
  return matching * matching >= rowsToPageEnd * songs;
}

// A page is picked by rowid first: ordering and cutting only the rowids can be answered from a
// narrow index, so that the wide rows and their local state are read for the page's songs alone.
// Every row (page size 0) needs no pick.
QList<SongEntity> pagedSongs(SQLite::Database& connection, const std::optional<WhereClause>& where,
                             const QString& order, int pageSize, int page) {
  const QString condition = where ? whereOf(*where) : QString();
  const QVariantList arguments = where ? where->second : QVariantList();
  if (pageSize == 0) {
    return readSongEntities(connection, pageStatement(songWithStateSelect(), condition, order, 0, page), arguments);
  }
  const QString picked = pageStatement(QStringLiteral("SELECT a.rowid FROM song a"), condition, order, pageSize, page);
  return readSongEntities(
      connection, pageStatement(songWithStateSelect(), QStringLiteral(" WHERE a.rowid IN (") + picked + QLatin1Char(')'),
                                order, 0, page),
      arguments);
}

struct RowIdRange {
  qint64 lowest = 0;
  qint64 span = 0;
};

RowIdRange rowIdRange(SQLite::Database& connection) {
  // Each in its own select: SQLite reads the smallest or the largest rowid at once only for a
  // select with that one aggregate, and scans the table for both together.
  SQLite::Statement range(connection, "SELECT (SELECT min(rowid) FROM song), (SELECT max(rowid) FROM song)");
  if (!range.executeStep() || range.getColumn(0).isNull()) {
    return {};
  }
  const qint64 lowest = range.getColumn(0).getInt64();
  return {lowest, range.getColumn(1).getInt64() - lowest + 1};
}

// `count` rowids of the range not drawn before, in random order; every one left when that is not
// much more than asked.
QList<qint64> freshRowIds(const RowIdRange& range, QSet<qint64>& drawn, qint64 count) {
  QList<qint64> fresh;
  QRandomGenerator& random = *QRandomGenerator::global();
  if (range.span - drawn.size() <= 2 * count) {
    for (qint64 id = range.lowest; id < range.lowest + range.span; ++id) {
      if (!drawn.contains(id)) {
        fresh << id;
      }
    }
    std::shuffle(fresh.begin(), fresh.end(), random);
    for (const qint64 id : fresh) {
      drawn.insert(id);
    }
    return fresh;
  }
  while (fresh.size() < count) {
    const qint64 id = range.lowest + static_cast<qint64>(random.bounded(static_cast<quint64>(range.span)));
    if (!drawn.contains(id)) {
      drawn.insert(id);
      fresh << id;
    }
  }
  return fresh;
}

QString rowIdList(qsizetype count) {
  return QStringLiteral("a.rowid IN (") + placeholders(count) + QLatin1Char(')');
}

// The rowids among the candidates of songs that exist and pass the condition.
QSet<qint64> passingRowIds(SQLite::Database& connection, const QList<qint64>& candidates,
                           const std::optional<WhereClause>& condition) {
  QSet<qint64> passing;
  for (qsizetype start = 0; start < candidates.size(); start += kMaxListValues) {
    const QList<qint64> chunk = candidates.mid(start, kMaxListValues);
    QVariantList arguments(chunk.begin(), chunk.end());
    QString sql = QStringLiteral("SELECT a.rowid FROM song a WHERE ") + rowIdList(chunk.size());
    if (condition) {
      sql += QStringLiteral(" AND (") + condition->first + QLatin1Char(')');
      arguments << condition->second;
    }
    SQLite::Statement statement(connection, sql.toStdString());
    bindValues(statement, arguments);
    while (statement.executeStep()) {
      passing.insert(statement.getColumn(0).getInt64());
    }
  }
  return passing;
}

// `wanted` distinct songs of those that pass the conditions, in random order, drawn by rowid
// between the lowest and the highest and kept where the song exists and passes: every such song
// is equally likely, as with random(), which would number every song. None when the passing songs
// are too thin among the rowids for draws to be the cheaper way.
std::optional<QList<qint64>> drawnRowIds(SQLite::Database& connection, const std::optional<SongConditions>& conditions,
                                         qint64 matching, qint64 wanted) {
  const RowIdRange range = rowIdRange(connection);
  if (matching * matching < wanted * range.span) {
    return std::nullopt;
  }
  // The rowid list drives each draw's read, the conditions only test its songs.
  const std::optional<WhereClause> test = conditions ? std::optional(conditions->alongOrder) : std::nullopt;
  QSet<qint64> drawn;
  QList<qint64> kept;
  for (int round = 0; round < kDrawRounds && kept.size() < wanted && drawn.size() < range.span; ++round) {
    // A draw finds a passing song with a chance of matching / span.
    const qint64 count = std::min(kMostDrawsARound, (wanted - kept.size()) * range.span / matching * 5 / 4 + 16);
    const QList<qint64> candidates = freshRowIds(range, drawn, count);
    const QSet<qint64> passing = passingRowIds(connection, candidates, test);
    for (const qint64 id : candidates) {
      if (passing.contains(id) && kept.size() < wanted) {
        kept << id;
      }
    }
  }
  if (kept.size() < wanted && drawn.size() < range.span) {
    return std::nullopt;
  }
  return kept;
}

QList<SongEntity> songsOfRowIds(SQLite::Database& connection, const QList<qint64>& rowIds) {
  QList<SongEntity> songs;
  for (qsizetype start = 0; start < rowIds.size(); start += kMaxListValues) {
    const QList<qint64> chunk = rowIds.mid(start, kMaxListValues);
    songs << readSongEntities(connection,
                              songWithStateSelect() + QStringLiteral(" WHERE ") + rowIdList(chunk.size()) +
                                  QStringLiteral(" ORDER BY random()"),
                              QVariantList(chunk.begin(), chunk.end()));
  }
  return songs;
}

QList<SongEntity> randomSongs(SQLite::Database& connection, const std::optional<SongConditions>& conditions,
                              qint64 matching, int pageSize, int page) {
  const qint64 offset = static_cast<qint64>(pageSize) * (page - 1);
  const qint64 wanted = std::min(matching, offset + pageSize);
  const std::optional<QList<qint64>> drawn = drawnRowIds(connection, conditions, matching, wanted);
  if (!drawn) {
    const std::optional<WhereClause> where = conditions ? std::optional(conditions->byIndex) : std::nullopt;
    return pagedSongs(connection, where, songOrderBy(SortType::random), pageSize, page);
  }
  return songsOfRowIds(connection, drawn->mid(offset));
}

}  // namespace

std::pair<QList<SongEntity>, int> readSongPage(SQLite::Database& connection, const SongPageRequest& request) {
  const std::optional<SongConditions> conditions = conditionsOf(connection, request);
  const std::optional<WhereClause> byIndex = conditions ? std::optional(conditions->byIndex) : std::nullopt;
  const QString order = songOrderByAll(request.sortTypes);
  const int page = std::max(request.page, 1);
  if (request.pageSize == 0) {
    QList<SongEntity> songs = pagedSongs(connection, byIndex, order, 0, page);
    const auto count = static_cast<int>(songs.size());
    return {std::move(songs), count};
  }
  const qint64 matching = matchingCount(connection, conditions);
  const qint64 rowsToPageEnd = static_cast<qint64>(request.pageSize) * page;
  if (matching <= rowsToPageEnd - request.pageSize) {
    return {{}, static_cast<int>(matching)};
  }
  if (request.sortTypes.contains(SortType::random)) {
    return {randomSongs(connection, conditions, matching, request.pageSize, page), static_cast<int>(matching)};
  }
  const bool walk = conditions && walksOrder(matching, songCount(connection), rowsToPageEnd);
  const std::optional<WhereClause> where = walk ? std::optional(conditions->alongOrder) : byIndex;
  return {pagedSongs(connection, where, order, request.pageSize, page), static_cast<int>(matching)};
}

}  // namespace lirafon
