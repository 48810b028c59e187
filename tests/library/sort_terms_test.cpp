/*
 * Checks the order that each sort type gives to real song and album rows, and the sort it names
 * for a server. One table, kAscending, drives both sides: rowOf turns an id's place in a column's
 * list into a stored value, and ascending and descending give the order expected back. The fixture
 * fills both tables from it before each test, and songOrder and albumOrder read them through the
 * stores. Further tests cover ties, random order, the order inside an album and agreement between
 * pages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "library/album_store.h"
#include "library/song_store.h"
#include "library/sort_terms.h"
#include "library/sql_values.h"
#include "library_test_support.h"

namespace lirafon {
namespace {

// For every sortable column, the ids of four rows in ascending order of that column. No two
// columns share an order or each other's reverse, so a term on the wrong column or in the wrong
// direction gives a different order.
const std::map<QString, QStringList> kAscending = {
    {"create_time", {"r2", "r1", "r4", "r3"}},    {"title_alpha", {"r1", "r3", "r2", "r4"}},
    {"artist_alpha", {"r3", "r1", "r2", "r4"}},   {"album_alpha", {"r1", "r4", "r2", "r3"}},
    {"starred", {"r2", "r3", "r1", "r4"}},        {"year", {"r1", "r3", "r4", "r2"}},
    {"last_play_time", {"r2", "r4", "r1", "r3"}}, {"play_count", {"r3", "r2", "r1", "r4"}},
    {"rating", {"r1", "r4", "r3", "r2"}},         {"_id", {"r1", "r2", "r3", "r4"}},
};

QStringList ascending(const QString& column) {
  // at() throws for a column that is not in the table, so a misspelt name stops the test instead
  // of giving an empty order.
  return kAscending.at(column);
}

QStringList descending(const QString& column) {
  QStringList ids = kAscending.at(column);
  // Reverses a copy; the shared table stays as it is.
  std::reverse(ids.begin(), ids.end());
  return ids;
}

// The value of the rank-th smallest entry of a column.
QVariant valueOf(const QString& column, int rank) {
  if (column == "create_time" || column == "starred" || column == "last_play_time") {
    // ISO times sort as text in the order of time. Ranks run from 0 to 3 here, so rank 2 becomes 3
    // January; the single digit holds up to rank 8.
    return QStringLiteral("2024-01-0%1T10:00:00.000").arg(rank + 1);
  }
  if (column.endsWith("_alpha")) {
    // Rank 0 gives "A" and rank 3 gives "D", so the letters rise with the rank.
    return QString(QChar('A' + rank));
  }
  return 2000 + rank;
}

RowMap rowOf(const QString& id, const QStringList& columns) {
  RowMap row{{"_id", id}};
  for (const QString& column : columns) {
    // The place in the list is the rank. For year the list is r1, r3, r4, r2, so r4 has rank 2 and
    // gets the value 2002.
    row.insert(column, valueOf(column, static_cast<int>(kAscending.at(column).indexOf(id))));
  }
  return row;
}

class SortTermsTest : public LibraryTest {
 protected:
  void SetUp() override {
    // The base class goes first, because the rows below need its database.
    LibraryTest::SetUp();
    onDb([](SQLite::Database& c) {
      for (const QString& id : ascending("_id")) {
        RowMap song = rowOf(id, {"create_time", "title_alpha", "artist_alpha", "album_alpha", "starred", "year",
                                 "last_play_time", "play_count", "rating"});
        // The title is the id itself, so an order that read title in place of title_alpha would
        // give r1, r2, r3, r4 and fail. The remaining values are equal in all rows and decide
        // nothing.
        song.insert({{"title", id}, {"album", id}, {"artist", "/a/"}, {"album_id", "al"}, {"artist_id", "/ar/"},
                     {"type", "music"}});
        insertRow(c, "song", song);
        // Albums get fewer sort columns than songs. Sort types on the others are the ones expected
        // to fall back to the newest first.
        RowMap album = rowOf(id, {"create_time", "title_alpha", "artist_alpha", "year", "rating"});
        album.insert({{"title", id}, {"artist", "/a/"}, {"artist_id", "/ar/"}, {"cover_art_id", id},
                      {"duration", 0}, {"song_count", 1}});
        insertRow(c, "album", album);
      }
    });
  }

  QStringList songOrder(const QList<SortType>& types) {
    return idsOf(QCoro::waitFor(localSongsPage({}, 1, 0, types, MusicServerType::subsonic)).items);
  }
  QStringList albumOrder(const QList<SortType>& types) {
    return idsOf(QCoro::waitFor(localAlbumsPage({}, 1, 0, types, MusicServerType::subsonic)).items);
  }
};

// A sort type with the song order and album order it must give, and the server sort it maps to.
// The flag in that sort is true for a descending order.
struct SortRow {
  SortType type;
  QStringList songs;
  QStringList albums;
  SortOption server;
};

TEST_F(SortTermsTest, EverySortTypeOrdersRealRowsAndNamesItsServerSort) {
  // Orders the album table has no column for fall back to the newest first.
  const QStringList newestAlbums = descending("create_time");
  // For example, albumAsc sorts songs by album_alpha into r1, r4, r2, r3, but albums by falling
  // create_time into r3, r4, r1, r2.
  const std::vector<SortRow> rows = {
      {SortType::addTimeAsc, ascending("create_time"), ascending("create_time"), {Sort::recentAdd, false}},
      {SortType::addTimeDesc, descending("create_time"), descending("create_time"), {Sort::recentAdd, true}},
      {SortType::nameAsc, ascending("title_alpha"), ascending("title_alpha"), {Sort::title, false}},
      {SortType::nameDesc, descending("title_alpha"), descending("title_alpha"), {Sort::title, true}},
      {SortType::artistAsc, ascending("artist_alpha"), ascending("artist_alpha"), {Sort::artist, false}},
      {SortType::artistDesc, descending("artist_alpha"), descending("artist_alpha"), {Sort::artist, true}},
      {SortType::albumAsc, ascending("album_alpha"), newestAlbums, {Sort::album, false}},
      {SortType::albumDesc, descending("album_alpha"), newestAlbums, {Sort::album, true}},
      {SortType::starTimeAsc, ascending("starred"), newestAlbums, {Sort::starTime, false}},
      {SortType::starTimeDesc, descending("starred"), newestAlbums, {Sort::starTime, true}},
      {SortType::publishTimeAsc, ascending("year"), ascending("year"), {Sort::productionYear, false}},
      {SortType::publishTimeDesc, descending("year"), descending("year"), {Sort::productionYear, true}},
      {SortType::playTimeAsc, ascending("last_play_time"), newestAlbums, {Sort::recentPlay, false}},
      {SortType::playTimeDesc, descending("last_play_time"), newestAlbums, {Sort::recentPlay, true}},
      {SortType::playCountAsc, ascending("play_count"), newestAlbums, {Sort::oftenPlay, false}},
      {SortType::playCountDesc, descending("play_count"), newestAlbums, {Sort::oftenPlay, true}},
      {SortType::ratingDesc, descending("rating"), descending("rating"), {Sort::rating, true}},
      {SortType::idAsc, ascending("_id"), ascending("_id"), {Sort::id, false}},
      {SortType::idDesc, descending("_id"), descending("_id"), {Sort::id, true}},
  };
  for (const SortRow& row : rows) {
    const std::string name = enumName(row.type).toStdString();
    EXPECT_EQ(songOrder({row.type}), row.songs) << name;
    EXPECT_EQ(albumOrder({row.type}), row.albums) << name;
    EXPECT_EQ(sortTypeToSortField(row.type), row.server) << name;
  }
  // Random has no order to expect, so it stays out of the table and just its server sort is
  // compared.
  EXPECT_EQ(sortTypeToSortField(SortType::random), (SortOption{Sort::random, false}));
}

TEST_F(SortTermsTest, LaterTypesBreakTiesAndRandomReplacesASongOrderOnly) {
  onDb([](SQLite::Database& c) {
    // Any year below 2000 puts both rows ahead of the other two, whose years are 2002 for r4 and
    // 2003 for r2.
    executeStatement(c, "UPDATE song SET year = 1999 WHERE _id IN ('r1', 'r3')");
    executeStatement(c, "UPDATE album SET year = 1999 WHERE _id IN ('r1', 'r3')");
  });
  // r1 and r3 now share the smallest year; the name order (r1 before r3) decides between them.
  EXPECT_EQ(songOrder({SortType::publishTimeAsc, SortType::nameDesc}), (QStringList{"r3", "r1", "r4", "r2"}));
  EXPECT_EQ(albumOrder({SortType::publishTimeAsc, SortType::nameAsc}), (QStringList{"r1", "r3", "r4", "r2"}));
  EXPECT_EQ(songOrder({}).size(), 4);

  // A random song order gives every row; an album order keeps its earlier terms before random.
  QStringList shuffled = songOrder({SortType::nameAsc, SortType::random});
  shuffled.sort();
  EXPECT_EQ(shuffled, ascending("_id"));
  // The titles all differ, so the random term after them has no tie to settle and the order can be
  // predicted.
  EXPECT_EQ(albumOrder({SortType::nameAsc, SortType::random}), ascending("title_alpha"));
}

TEST_F(SortTermsTest, AnAlbumsSongsComeDiscByDiscAndTrackByTrackWhicheverWayTheAlbumsRun) {
  // Ids that run against the track order, as a server's random ids do.
  const struct {
    const char* id;
    const char* album;
    int disc;
    int track;
  } songs[] = {{"s9", "a", 1, 1}, {"s2", "a", 1, 4}, {"s7", "a", 2, 3}, {"s1", "a", 2, 2},
               {"s5", "a", 1, 2}, {"s8", "b", 1, 2}, {"s3", "b", 1, 1}};
  onDb([&songs](SQLite::Database& c) {
    // Removes the fixture's four songs, so that the orders below hold these seven alone.
    executeStatement(c, "DELETE FROM song");
    for (const auto& song : songs) {
      insertRow(c, "song", {{"_id", song.id}, {"title", song.id}, {"album", song.album}, {"album_alpha", song.album},
                            {"disc_number", song.disc}, {"track", song.track}, {"artist", "/a/"}, {"album_id", song.album},
                            {"artist_id", "/ar/"}, {"type", "music"}});
      // Gives each song the local row that recommendedSongs looks up; the date is matched as plain
      // text here.
      insertRow(c, "local_song", {{"_id", song.id}, {"recommend_date", "today"}});
    }
  });
  // Disc 1 comes first with tracks 1, 2 and 4, which are s9, s5 and s2, then disc 2 with tracks 2
  // and 3, which are s1 and s7.
  const QStringList albumA = {"s9", "s5", "s2", "s1", "s7"};
  const QStringList albumB = {"s3", "s8"};
  EXPECT_EQ(songOrder({SortType::albumAsc}), albumA + albumB);
  // Turning the album order round swaps the two albums but leaves the songs inside each one in
  // playing order.
  EXPECT_EQ(songOrder({SortType::albumDesc}), albumB + albumA);
  // The lists that join the local state read the same order.
  EXPECT_EQ(idsOf(QCoro::waitFor(recommendedSongs("today", SortType::albumAsc))), albumA + albumB);
}

TEST_F(SortTermsTest, RowsWithEqualValuesComeInTheSameOrderInEveryRead) {
  // A server that stamps a whole scan with one second: every song and album shares its time.
  onDb([](SQLite::Database& c) {
    executeStatement(c, "UPDATE song SET create_time = '2024-01-01T10:00:00.000'");
    executeStatement(c, "UPDATE album SET create_time = '2024-01-01T10:00:00.000'");
  });
  for (const SortType type : {SortType::addTimeDesc, SortType::addTimeAsc}) {
    const std::string name = enumName(type).toStdString();
    // Both directions expect rising ids: the tie-break does not turn round with the main order.
    EXPECT_EQ(songOrder({type}), ascending("_id")) << name << ": the id decides";
    EXPECT_EQ(albumOrder({type}), ascending("_id")) << name;
    // A page of two, as the lists read it, agrees with the whole list read at once.
    const auto page = [type](int number) {
      return idsOf(QCoro::waitFor(localSongsPage({}, number, 2, {type}, MusicServerType::subsonic)).items);
    };
    // The two pages are separate reads. If ties were left open, SQLite could order them
    // differently each time, and a song might show up on both pages or on neither.
    EXPECT_EQ(page(1) + page(2), ascending("_id")) << name;
  }
  EXPECT_TRUE(songOrderByAll({SortType::addTimeDesc}).endsWith("_id ASC"));
  EXPECT_EQ(songOrderByAll({SortType::idDesc}), "_id DESC") << "an id order needs no second one";
  // A random order stands alone, without the id term that other orders end with.
  EXPECT_EQ(songOrderByAll({SortType::random}), "random()");
}

}  // namespace
}  // namespace lirafon
