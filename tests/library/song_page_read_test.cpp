/*
 * Checks the paged song read against the plain SQL it has to agree with, over one fixed library.
 * plainPage builds the reference from the filters' WHERE, the order and a limit, and
 * localSongsPage has to give the same ids in the same order with the same total. The filter sets
 * are crossed with the sorts, and each pair is walked until a page is empty. A random order has no
 * reference page, so its test checks size, distinctness and filters on each draw, and over many
 * draws that every passing song turns up.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "library/list_filter.h"
#include "library/song_store.h"
#include "library/sort_terms.h"
#include "library/sql_values.h"
#include "library_test_support.h"

namespace lirafon {
namespace {

// Small, so that the 60 unfiltered songs fill twelve pages and equal sort values fall across page
// ends.
constexpr int kPageSize = 5;

// Sixty songs whose sort columns hold many equal values (most never starred or played, a few
// ratings, creation times shared by whole groups), keywords in some of their texts, titles with
// and without a version part, and rowid gaps where songs were deleted: a page read may walk the
// order, read through a filter's index or draw by rowid, and each must give the rows of the plain
// query.
class SongPageReadTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    const QStringList words = {"Love", "Rain", "月光", "Night"};
    const QStringList suffixes = {"flac", "mp3", "ogg"};
    QList<SongEntity> songs;
    // The values follow from i alone, so a failing page is the same in every run. Ids are padded
    // to two digits, from s00 to s65.
    for (int i = 0; i < 66; ++i) {
      SongEntity song = makeSong(QStringLiteral("s%1").arg(i, 2, 10, QChar('0')),
                                 words.at(i % 4) + QStringLiteral(" song %1").arg(i));
      // The second branch gives songs 11, 22, 33 and 44 a closing bracket without an opening one,
      // which ends like a version part but is none. 0 and 55 are multiples of 5 and take the first
      // branch.
      if (i % 5 == 0) {
        song.title += QStringLiteral(" (Live)");
      } else if (i % 11 == 0) {
        song.title += QStringLiteral(" )");
      }
      song.album = words.at(i % 3) + QStringLiteral(" album");
      song.albumId = QStringLiteral("al-%1").arg(i % 6);
      song.artists = {QStringLiteral("Artist %1").arg(i % 3)};
      song.artistIds = {QStringLiteral("ar-%1").arg(i % 3)};
      // The guest is a second artist on 17 songs, 15 of which remain after the deletions, against
      // 20 for ar-1.
      if (i % 4 == 0) {
        song.artists << QStringLiteral("Guest");
        song.artistIds << QStringLiteral("ar-guest");
      }
      song.createTime = QDateTime(QDate(2024, 1, 1 + i % 7), QTime(12, 0));
      if (i % 6 == 0) song.starred = QDateTime(QDate(2024, 3, 1 + i % 2), QTime(8, 0));
      if (i % 4 == 1) song.lastPlayTime = QDateTime(QDate(2024, 5, 1 + i % 3), QTime(9, 0));
      song.playCount = i % 4 == 1 ? 1 + i % 2 : 0;
      song.rating = i % 3 == 0 ? 5 : i % 7;
      // Years run from 1965 to 2014 and durations lie between 60 and 459, so the range filters cut
      // through both. As 7 and 50 share no factor, a year comes back only after 50 songs: s00 and
      // s50 are both from 1965.
      song.year = 1965 + (i * 7) % 50;
      song.duration = 60 + (i * 37) % 400;
      song.suffix = suffixes.at(i % 3);
      // Comes last because title, album and artists were changed after makeSong.
      song.computeSortKeys();
      songs << song;
    }
    QCoro::waitFor(saveSongs(songs));
    // Deleting saved rows is what leaves the gaps: single ones at s03 and s40, a double one at s17
    // and s18, and two rows missing at the end.
    QCoro::waitFor(deleteSongRows({"s03", "s17", "s18", "s40", "s64", "s65"}));
  }

  // The page as the plain query gives it: the filters' WHERE as it scans the song table, the
  // order, LIMIT and OFFSET; and the count beside it.
  std::pair<QStringList, int> plainPage(const QList<ListFilter>& filters, const QList<SortType>& sortTypes, int page) {
    // Without a clause the page and the count both run over the whole table.
    const std::optional<WhereClause> where = songWhere(filters, MusicServerType::subsonic);
    const QString condition = where ? " WHERE " + where->first : QString();
    const QVariantList arguments = where ? where->second : QVariantList();
    const QString sql = pageStatement("SELECT a._id FROM song a", condition, songOrderByAll(sortTypes), kPageSize, page);
    return onDb([sql, condition, arguments](SQLite::Database& c) {
      QStringList ids;
      for (const RowMap& row : queryRows(c, sql, arguments)) ids << row.value("_id").toString();
      // Counted without the limit, so the total is the same for every page, including one past the
      // end.
      return std::pair(ids, static_cast<int>(queryInteger(c, "SELECT count(*) FROM song a" + condition, arguments)));
    });
  }
};

// Joined ids still compare in order, and a failed check prints them readably.
std::string textOf(const QStringList& ids) {
  return ids.join(' ').toStdString();
}

// A filter such as favorite takes no value and keeps the invalid QVariant.
ListFilter filterOf(FilterType type, QVariant value = {}) {
  return ListFilter{type, std::move(value)};
}

// The sets reach from all songs down to none, and the combined ones make one filter narrow the
// rows of another. Some values differ in case from the stored texts: "love" for "Love", "FLAC" for
// "flac".
const std::vector<std::pair<const char*, QList<ListFilter>>> kFilterSets = {
    {"no filter", {}},
    {"keyword in many songs", {filterOf(FilterType::keyword, "love")}},
    {"keyword of two characters", {filterOf(FilterType::keyword, "月光")}},
    {"keyword in one song", {filterOf(FilterType::keyword, "song 42")}},
    {"keyword in no song", {filterOf(FilterType::keyword, "nowhere")}},
    {"artist of many songs", {filterOf(FilterType::artist, "ar-1")}},
    {"artist of a few songs", {filterOf(FilterType::artist, "ar-guest")}},
    {"stars", {filterOf(FilterType::stars, 5)}},
    {"favorite", {filterOf(FilterType::favorite)}},
    {"album", {filterOf(FilterType::album, "al-2")}},
    {"file type", {filterOf(FilterType::fileType, "FLAC")}},
    {"multiple versions", {filterOf(FilterType::multipleVersions)}},
    {"decade", {filterOf(FilterType::decade, QVariant::fromValue(YearRange{1970, 1989}))}},
    {"max duration", {filterOf(FilterType::maxDuration, 300)}},
    {"keyword and favorite", {filterOf(FilterType::keyword, "love"), filterOf(FilterType::favorite)}},
    {"keyword and artist", {filterOf(FilterType::keyword, "rain"), filterOf(FilterType::artist, "ar-1")}},
    {"stars, decade and duration",
     {filterOf(FilterType::stars, 5), filterOf(FilterType::decade, QVariant::fromValue(YearRange{1960, 1999})),
      filterOf(FilterType::maxDuration, 400)}},
};

QList<QList<SortType>> orderedSorts() {
  QList<QList<SortType>> sorts;
  for (int i = 0; i < enumCount<SortType>(); ++i) {
    if (static_cast<SortType>(i) != SortType::random) {
      sorts << QList<SortType>{static_cast<SortType>(i)};
    }
  }
  // Twenty songs share each main artist, so the second term has ties to decide.
  sorts << QList<SortType>{SortType::artistAsc, SortType::addTimeDesc};
  return sorts;
}

TEST_F(SongPageReadTest, EveryPageOfEveryFilterAndSortIsThePlainQuerysPage) {
  for (const auto& [name, filters] : kFilterSets) {
    for (const QList<SortType>& sortTypes : orderedSorts()) {
      // Only the first sort is named, so the two-term sort appears in messages under artistAsc,
      // like the single one.
      const std::string context = std::string(name) + ", " + enumName(sortTypes.first()).toStdString();
      for (int page = 1;; ++page) {
        const auto [plainIds, plainCount] = plainPage(filters, sortTypes, page);
        const auto read = QCoro::waitFor(localSongsPage(filters, page, kPageSize, sortTypes, MusicServerType::subsonic));
        ASSERT_EQ(textOf(idsOf(read.items)), textOf(plainIds)) << context << ", page " << page;
        ASSERT_EQ(read.total, plainCount) << context << ", page " << page;
        // Leaves the loop only after the comparison, so the page past the end is checked with its
        // total too: page 13 for the 60 unfiltered songs.
        if (plainIds.isEmpty()) {
          break;
        }
      }
    }
  }
}

TEST_F(SongPageReadTest, ARandomPageDrawsDistinctSongsThatPassTheFiltersAndReachesEachOfThem) {
  for (const auto& [name, filters] : kFilterSets) {
    const int count = plainPage(filters, {SortType::idAsc}, 1).second;
    // Page size 0 reads all passing songs at once.
    const QStringList every =
        idsOf(QCoro::waitFor(localSongsPage(filters, 1, 0, {SortType::idAsc}, MusicServerType::subsonic)).items);
    const QSet<QString> passing(every.begin(), every.end());
    QSet<QString> drawn;
    for (int draw = 0; draw < 120; ++draw) {
      // Pages 1 and 2 alternate, so a short or empty second page is drawn as well. Without a
      // filter each draw takes 5 of 60 songs; if drawn evenly, a given song is missed by all 120
      // with a chance of (11/12)^120, about 3 in 100000.
      const int page = 1 + draw % 2;
      const auto read = QCoro::waitFor(localSongsPage(filters, page, kPageSize, {SortType::random}, MusicServerType::subsonic));
      const QStringList ids = idsOf(read.items);
      const QSet<QString> distinct(ids.begin(), ids.end());
      ASSERT_EQ(read.total, count) << name;
      // A count of 1 gives clamp(1, 0, 5) = 1 song on page 1 and clamp(-4, 0, 5) = 0 on page 2.
      ASSERT_EQ(ids.size(), std::clamp(count - (page - 1) * kPageSize, 0, kPageSize)) << name << ", page " << page;
      // Distinct within one page; repeats between two draws are allowed.
      ASSERT_EQ(distinct.size(), ids.size()) << name;
      ASSERT_TRUE(passing.contains(distinct)) << name;
      drawn.unite(distinct);
    }
    // A QSet has no fixed order, so the ids are sorted for the message.
    QStringList neverDrawn = (passing - drawn).values();
    neverDrawn.sort();
    EXPECT_TRUE(neverDrawn.isEmpty()) << name << ": never drawn " << textOf(neverDrawn);
  }
}

}  // namespace
}  // namespace lirafon
