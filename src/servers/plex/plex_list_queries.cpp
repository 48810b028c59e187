/*
 * Builds the query items of the Plex list and detail requests from the program's own query
 * records. Each list builder starts with the fixed items, adds the page window and then appends
 * only those filters the caller gave. Items are sent in the order they are appended, so moving a
 * line changes the request. The small helpers above the builders keep flags, paging and ratings
 * written the same way in each of them.
 */
#include "servers/plex/plex_list_queries.h"

#include <QLocale>

#include <cmath>

#include "servers/sort_words.h"

namespace lirafon {

namespace {

const QString kFlagOn = QStringLiteral("1");
const QString kFavouriteRating = QStringLiteral("10");

QueryItem item(const char* name, const QString& value) {
  return {QString::fromLatin1(name), value};
}

QueryItem item(const char* name, qint64 value) {
  return {QString::fromLatin1(name), QString::number(value)};
}

void appendFlags(QueryItems& query, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    query.append(item(name, kFlagOn));
  }
}

void appendLibraryFlags(QueryItems& query) {
  appendFlags(query, {"includeAdvanced", "includeCollections", "includeExternalMedia"});
}

// A favourite is a rating of 10, so the favourite filter replaces any rating filter.
void appendRatingFilter(QueryItems& query, const std::optional<double>& rating, bool starredOnly) {
  if (starredOnly) {
    query.append(item("userRating", kFavouriteRating));
  } else if (rating) {
    query.append(item("userRating", plexRatingText(*rating)));
  }
}

// Only a missing value is skipped; an empty string is still sent as an empty filter.
void appendIfGiven(QueryItems& query, const char* name, const std::optional<QString>& value) {
  if (value) {
    query.append(item(name, *value));
  }
}

// Pages count from 1: page 3 of 50 entries starts at 100, and page 1 starts at 0. Widening before
// the multiplication keeps large products from overflowing int.
qint64 offsetOf(int page, int pageSize) {
  return static_cast<qint64>(pageSize) * (page - 1);
}

}  // namespace

QString plexSortText(const QList<SortOption>& sort) {
  QStringList words;
  for (const SortOption& option : sort) {
    // Nothing is put between the two words here, so the direction word has to bring its own
    // separator.
    words.append(plexSortWord(option.field) + sortOrderWordOf(MusicServerType::plex, option.order()));
  }
  return words.join(QLatin1Char(','));
}

QString plexRatingText(double rating) {
  // Whole ratings need the fixed format, since the shortest form would write 8 as "8" instead of
  // "8.0"; 8.5 takes the other path and stays "8.5". Infinity equals its own truncation, hence the
  // separate finite test.
  if (std::isfinite(rating) && rating == std::trunc(rating)) {
    return QString::number(rating, 'f', 1);
  }
  return QString::number(rating, 'g', QLocale::FloatingPointShortest);
}

QueryItems plexPageQuery(qint64 start, int pageSize) {
  return {item("X-Plex-Container-Start", start), item("X-Plex-Container-Size", pageSize)};
}

QueryItems plexArtistPageQuery(const ArtistQuery& query, qint64 start, int pageSize) {
  QueryItems items{item("type", 8)};
  appendLibraryFlags(items);
  items.append(plexPageQuery(start, pageSize));
  appendRatingFilter(items, query.minRating, query.starredOnly);
  appendIfGiven(items, "title", query.keyword);
  return items;
}

QueryItems plexAlbumListQuery(const AlbumQuery& query) {
  QueryItems items{item("type", 9), item("sort", plexSortText(query.sort))};
  appendLibraryFlags(items);
  // The offset uses the page size as given, so a size of 0 starts at 0 for every page number and
  // asks for the first 1000 albums.
  items.append(plexPageQuery(offsetOf(query.page, query.pageSize), query.pageSize == 0 ? 1000 : query.pageSize));
  appendRatingFilter(items, query.minRating, query.starredOnly);
  appendIfGiven(items, "title", query.keyword);
  appendIfGiven(items, "artist.id", query.artistId);
  return items;
}

QueryItems plexSongListQuery(const SongQuery& query) {
  QueryItems items{item("type", 10), item("sort", plexSortText(query.sort))};
  // Tracks send two of the three library flags, so the shared helper does not fit here.
  appendFlags(items, {"includeCollections", "includeExternalMedia"});
  items.append(plexPageQuery(offsetOf(query.page, query.pageSize), query.pageSize));
  appendIfGiven(items, "artist.id", query.artistId);
  appendIfGiven(items, "album.id", query.albumId);
  appendRatingFilter(items, query.minRating, query.starredOnly);
  appendIfGiven(items, "title", query.keyword);
  return items;
}

QueryItems plexFolderQuery(int page, const std::optional<QString>& parentId, int pageSize) {
  QueryItems items;
  appendLibraryFlags(items);
  items.append(plexPageQuery(offsetOf(page, pageSize), pageSize));
  appendIfGiven(items, "parent", parentId);
  return items;
}

QueryItems plexTrackCountQuery() {
  QueryItems items{item("type", 10)};
  // One entry is enough, because the count is read from the answer's total by plexTotalSize and
  // not from the entries.
  items.append(plexPageQuery(0, 1));
  return items;
}

QueryItems plexItemDetailsQuery() {
  QueryItems items;
  appendFlags(items, {"includeConcerts", "includeExtras", "includeOnDeck", "includePopularLeaves",
                      "includePreferences", "includeChapters", "includeStations", "includeMarkers",
                      "includeExternalMedia", "asyncAugmentMetadata", "includeRelated", "checkFiles"});
  return items;
}

QueryItems plexAlbumDetailsQuery() {
  // Starts from the single-item flags, so a flag added there is sent for albums and artists too.
  QueryItems items = plexItemDetailsQuery();
  appendFlags(items, {"asyncRefreshAnalysis", "asyncRefreshLocalMediaAgent"});
  return items;
}

}  // namespace lirafon
