/*
 * Stores albums, artists and songs in the library database and reads them back by id, page, search
 * and play history. The store functions are coroutines on one process-wide database, and
 * QCoro::waitFor drives them to their end, so a save is complete before the next read. Albums and
 * songs meet only through albumId, which is how the played-album lists are built. The last test
 * takes the database away and expects failures instead of empty results.
 */
#include <gtest/gtest.h>

#include "library/album_store.h"
#include "library/artist_store.h"
#include "library/song_store.h"
#include "library/sql_values.h"
#include "library_test_support.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

using AlbumStoreTest = LibraryTest;

// The creation date comes from the digits after the first letter of the id: "a07" is created 7
// days after 1 January 2024, on 8 January, so a higher number means a newer album. The sort keys
// are computed last, once the title and date are set.
AlbumEntity makeAlbum(const QString& id, const QString& title, qint64 songCount = 10) {
  AlbumEntity album;
  album.id = id;
  album.title = title;
  album.artists = {"Band"};
  album.artistIds = {"ar1"};
  album.year = 2000;
  album.coverArtId = "c-" + id;
  album.duration = 3600;
  album.songCount = songCount;
  album.createdTime = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addDays(id.mid(1).toInt());
  album.computeSortKeys();
  return album;
}

TEST_F(AlbumStoreTest, PagesSkipEarlierRowsAndCountEveryMatch) {
  QList<AlbumEntity> albums;
  // Padding the number to two digits makes text order match number order: "a05" sorts before
  // "a10".
  for (int i = 0; i < 50; ++i) albums << makeAlbum(QString("a%1").arg(i, 2, 10, QChar('0')), QString("Album %1").arg(i));
  albums << makeAlbum("a50", "Concert (Live)", 12) << makeAlbum("a51", "Single", 1)
         << makeAlbum("a52", "Everything", 120);
  QCoro::waitFor(saveAlbums(albums));

  // Page 3 of 20 skips 40 rows and leaves 53 - 40 = 13, starting at a40; total still counts the
  // rows of the other pages.
  auto third = QCoro::waitFor(localAlbumsPage({}, 3, 20, {SortType::idAsc}, MusicServerType::subsonic));
  EXPECT_EQ(third.total, 53);
  EXPECT_EQ(third.items.size(), 13);
  EXPECT_EQ(third.items.first().id, "a40");

  // A page size of 0 means no limit.
  auto everything = QCoro::waitFor(localAlbumsPage({}, 1, 0, {SortType::addTimeDesc}, MusicServerType::subsonic));
  EXPECT_EQ(everything.items.size(), 53);
  EXPECT_EQ(everything.items.first().id, "a52");

  // makeAlbum sets no type, so the filter has to work from the title and song count: "(Live)" in
  // the title, 1 song, or 120 songs.
  auto byType = [](AlbumType type) {
    return idsOf(QCoro::waitFor(localAlbumsPage({{FilterType::albumType, QVariant::fromValue(type)}}, 1, 0,
                                                {SortType::idAsc}, MusicServerType::subsonic))
                     .items);
  };
  EXPECT_EQ(byType(AlbumType::live), QStringList{"a50"});
  EXPECT_EQ(byType(AlbumType::track), QStringList{"a51"});
  EXPECT_EQ(byType(AlbumType::compilation), QStringList{"a52"});
}

TEST_F(AlbumStoreTest, AlbumRowsReadBackWithTheirLists) {
  AlbumEntity album = makeAlbum("a1", "Ünïcode 专辑 'quoted'");
  album.artists = {"a", "b"};
  album.rating = 4.5;
  QCoro::waitFor(saveAlbums({album}));
  auto read = QCoro::waitFor(findAlbumById("a1"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->title, album.title);
  EXPECT_EQ(read->artists, (QStringList{"a", "b"}));
  EXPECT_TRUE(read->albumArtists.isEmpty());
  EXPECT_EQ(read->rating, 4.5);
  EXPECT_FALSE(QCoro::waitFor(findAlbumById("missing")));
  EXPECT_EQ(QCoro::waitFor(deleteAlbum("missing")), 0);
  EXPECT_EQ(QCoro::waitFor(deleteAlbum("a1")), 1);
}

TEST_F(AlbumStoreTest, SearchReturnsEveryMatchAsOnePageOfTwenty) {
  QList<AlbumEntity> albums;
  for (int i = 0; i < 30; ++i) albums << makeAlbum(QString("a%1").arg(i), QString("Greatest %1").arg(i));
  albums << makeAlbum("b1", "Other");
  QCoro::waitFor(saveAlbums(albums));
  auto found = QCoro::waitFor(searchAlbums("greatest"));
  EXPECT_EQ(found.items.size(), 30);
  EXPECT_EQ(found.total, 30);
  EXPECT_EQ(found.page, 1);
  // The page size is reported as 20 although 30 items came back, so it says nothing about the
  // length of items.
  EXPECT_EQ(found.pageSize, 20);
}

TEST_F(AlbumStoreTest, PlayedAlbumsFollowTheirSongsPlays) {
  QCoro::waitFor(saveAlbums({makeAlbum("a1", "One"), makeAlbum("a2", "Two"), makeAlbum("a3", "Three")}));
  EXPECT_TRUE(QCoro::waitFor(mostPlayedAlbums()).isEmpty());
  QList<SongEntity> songs;
  // The two lists must differ in order: a2 leads on plays (9 and 1 against 5), a1 on date (3 May
  // against 2 May). s4 beats both on both counts, but its album has no row.
  const struct { const char* id; const char* album; qint64 plays; int day; } played[] = {
      {"s1", "a1", 5, 3}, {"s2", "a2", 9, 1}, {"s3", "a2", 1, 2}, {"s4", "gone", 50, 9}};
  for (const auto& p : played) {
    SongEntity song = makeSong(p.id);
    song.albumId = p.album;
    song.playCount = p.plays;
    song.lastPlayTime = QDateTime(QDate(2024, 5, p.day), QTime(10, 0));
    songs << song;
  }
  // This song has 100 plays but is given no last play time, so the count alone does not make its
  // album a played one.
  SongEntity unplayed = makeSong("s5");
  unplayed.albumId = "a3";
  unplayed.playCount = 100;
  songs << unplayed;
  QCoro::waitFor(saveSongs(songs));
  // Never-played a3 and the album without a row are left out.
  EXPECT_EQ(idsOf(QCoro::waitFor(mostPlayedAlbums())), (QStringList{"a2", "a1"}));
  EXPECT_EQ(idsOf(QCoro::waitFor(recentlyPlayedAlbums())), (QStringList{"a1", "a2"}));
}

TEST_F(AlbumStoreTest, ArtistsSaveSearchAndDelete) {
  QList<ArtistEntity> artists;
  // Only the first entry names std::tuple; it fixes the element type for the other two.
  for (auto [id, name, index] : {std::tuple{"r1", "Zed", "Z"}, {"r2", "alpha_1", "A"}, {"r3", "Alpha", "A"}}) {
    ArtistEntity artist;
    artist.id = id;
    artist.name = name;
    artist.indexType = index;
    artists << artist;
  }
  QCoro::waitFor(saveArtists(artists));
  QStringList names;
  for (const ArtistEntity& a : QCoro::waitFor(allArtists())) names << a.name;
  // Zed comes last although a capital Z precedes a lower-case a in code order.
  EXPECT_EQ(names, (QStringList{"Alpha", "alpha_1", "Zed"}));
  EXPECT_EQ(QCoro::waitFor(searchArtists("ALPHA")).size(), 2);
  EXPECT_EQ(QCoro::waitFor(findArtistById("r1"))->name, "Zed");
  EXPECT_FALSE(QCoro::waitFor(findArtistById("missing")));
  // Saving under an id already stored replaces that row.
  ArtistEntity renamed = artists[0];
  renamed.name = "Zed Again";
  QCoro::waitFor(saveArtist(renamed));
  EXPECT_EQ(QCoro::waitFor(findArtistById("r1"))->name, "Zed Again");
  EXPECT_EQ(QCoro::waitFor(deleteArtist("r1")), 1);
  EXPECT_EQ(QCoro::waitFor(deleteArtist("r1")), 0);
}

TEST(AlbumStoreWithoutDatabase, EveryOperationFails) {
  setAppDatabase(nullptr);
  EXPECT_TRUE(testing::outcomeOf(findAlbumById("a")).errorAs<DatabaseUnavailableError>());
  EXPECT_TRUE(testing::outcomeOf(allArtists()).errorAs<DatabaseUnavailableError>());
  // Even an empty list fails: having nothing to save does not skip the need for a database.
  EXPECT_TRUE(testing::outcomeOf(saveAlbums({})).errorAs<DatabaseUnavailableError>());
}

}  // namespace
}  // namespace lirafon
