#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

#include "core/enums.h"
#include "core/records/pair.h"
#include "core/records/song_entity.h"
#include "core/records/year_range.h"

namespace lirafon {

class MusicService;

// One condition of a library list. The value's kind depends on the type: keyword any value
// (used as text), stars a whole number, favorite and multipleVersions none, artist / album /
// folder an id, artistName / albumName a name, albumType an `AlbumType`, decade a `YearRange`,
// fileType an upper-case suffix such as "FLAC", maxDuration seconds.
struct ListFilter {
  FilterType type = FilterType::keyword;
  QVariant value;
};

// The clause text of a WHERE (without the word) and its arguments in placeholder order.
using WhereClause = Pair<QString, QVariantList>;

// 10.0 for Jellyfin, Emby and Plex, 5.0 for the others; stored ratings use their server's scale.
double ratingScaleOf(MusicServerType type);

// What the song filters may read beside the song table instead of scanning it: the FTS5
// expression over song_search for a lower-cased keyword (as `keywordSearchExpression` gives it;
// "" when no song holds it, none when the filter must scan), and the song_artist table.
struct SongSearchLookup {
  std::function<std::optional<QString>(const QString& keyword)> keywordExpression;
};

// The WHERE of a song query whose song table has the alias a; none without any condition. With
// `search`, the keyword and artist filters read the search index where it gives the same rows
// as their scan.
std::optional<WhereClause> songWhere(const QList<ListFilter>& filters, MusicServerType serverType,
                                     const SongSearchLookup* search = nullptr);
// The song conditions as the page reads use them, each with its arguments in placeholder order.
struct SongConditions {
  // The conditions as they are: an index of a condition (the search index, a column's index)
  // may drive the read, which suits conditions that few songs pass.
  WhereClause byIndex;
  // The same conditions tested on each song while the list's own order is walked: what suits
  // conditions that many songs pass, as a page then fills after a few songs.
  WhereClause alongOrder;
  // The statement that counts the songs faster than count(*) over the song table, when the only
  // condition is one the search index answers on its own.
  std::optional<WhereClause> ownCount;
};

// songWhere's conditions in both forms; none without any condition.
std::optional<SongConditions> songConditions(const QList<ListFilter>& filters, MusicServerType serverType,
                                             const SongSearchLookup* search = nullptr);
// The WHERE of a query on the album table (no alias); none without any condition.
std::optional<WhereClause> albumWhere(const QList<ListFilter>& filters,
                                      MusicServerType serverType);
// The same with the current server's kind.
std::optional<WhereClause> songWhere(const QList<ListFilter>& filters);
std::optional<WhereClause> albumWhere(const QList<ListFilter>& filters);

// The songs that pass every filter, in order; the list itself when there are no filters.
QList<SongEntity> filterSongs(MusicServerType serverType, const QList<ListFilter>& filters,
                              const QList<SongEntity>& songs);
QList<SongEntity> filterSongs(const MusicService& service, const QList<ListFilter>& filters,
                              const QList<SongEntity>& songs);

// "%/" + id + "/%" with the LIKE wildcards and the escape character of the id escaped, for
// matching one whole item of a "/"-framed id list with `LIKE ? ESCAPE '\'`.
QString framedItemPattern(const QString& id);

}  // namespace lirafon
