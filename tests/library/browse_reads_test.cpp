/*
 * Reads artist lists and search results, which come either from the database tables or from the
 * server. With a mirrored library the tables answer and the server gets no request. In direct mode
 * the server is asked, its answer is stored in the tables, and when the request fails the error is
 * logged and the tables answer instead. The tests fill the tables or script the server's answers,
 * then compare ids in order, the requests sent and the log.
 */
#include <gtest/gtest.h>

#include "library/album_artist_repository.h"
#include "library/album_store.h"
#include "library/artist_store.h"
#include "library/library_search.h"
#include "library/song_store.h"
#include "repository_fixture.h"

namespace lirafon {
namespace {

using BrowseReadsTest = RepositoryTest;

// The presence of a starred date is what marks a favourite; a rating left out stays unset, which
// is not the same as 0.
ArtistEntity storedArtist(const QString& id, const QString& name, const QString& index, std::optional<qint64> rating = {},
                          bool starred = false) {
  ArtistEntity artist;
  artist.id = id;
  artist.name = name;
  artist.indexType = index;
  artist.rating = rating;
  if (starred) {
    artist.starred = QDateTime(QDate(2024, 5, 1), QTime(8, 30), Qt::UTC);
  }
  return artist;
}

// The artist is a parameter because an album search also matches on it, not just on the title.
AlbumEntity storedAlbum(const QString& id, const QString& title, const QString& artist) {
  AlbumEntity album;
  album.id = id;
  album.title = title;
  album.artists = {artist};
  album.createdTime = QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC);
  album.computeSortKeys();
  return album;
}

// The Subsonic form of an artist list: index letters with their artists.
QByteArray subsonicArtists(const QList<std::pair<QString, QString>>& artists) {
  QByteArray xml = "<artists ignoredArticles=\"The\">";
  for (const auto& [id, name] : artists) {
    // The index letter is the first letter of the name, so "Zed" goes under "Z". Passing the three
    // values in one arg call fills them in a single pass, so a percent sign in a name is not taken
    // for a place marker.
    xml += QStringLiteral("<index name=\"%1\"><artist id=\"%2\" name=\"%3\" albumCount=\"1\"/></index>")
               .arg(name.left(1).toUpper(), id, name)
               .toUtf8();
  }
  return xml + "</artists>";
}

TEST_F(BrowseReadsTest, ArtistsFromTheTableMeetEveryCondition) {
  run(saveArtists({storedArtist("ar-1", "Björk", "B", 4, true), storedArtist("ar-2", "bjorn", "B", 3),
                   storedArtist("ar-3", "Air", "A", 4), storedArtist("ar-4", "#1 Fan", "#")}));
  // Conditions are joined by "and": stars 4 gives ar-3 and ar-1, and adding the keyword leaves
  // ar-1. The favourite filter ignores its value, since ar-1 is rated 4 and still found with 5. A
  // decade means nothing for artists and filters nothing out. Without conditions the index "#"
  // comes before the letters.
  const struct {
    QList<ListFilter> conditions;
    QStringList ids;
  } cases[] = {
      {{}, {"ar-4", "ar-3", "ar-1", "ar-2"}},
      {{ListFilter{FilterType::keyword, "BJ"}}, {"ar-1", "ar-2"}},
      {{ListFilter{FilterType::stars, 4}}, {"ar-3", "ar-1"}},
      {{ListFilter{FilterType::favorite, 5}}, {"ar-1"}},
      {{ListFilter{FilterType::stars, 4}, ListFilter{FilterType::keyword, "bj"}}, {"ar-1"}},
      {{ListFilter{FilterType::decade, 0}}, {"ar-4", "ar-3", "ar-1", "ar-2"}},
  };
  for (const auto& [conditions, ids] : cases) {
    EXPECT_EQ(idsOf(run(artistsExt(service, conditions))), ids) << ids.join(",").toStdString();
  }
  EXPECT_EQ(server.requests().size(), 0) << "a mirrored library is not asked";
}

TEST_F(BrowseReadsTest, ArtistStarsAreDoubledOnATenPointServer) {
  auto scripted = useScripted(MusicServerType::jellyfin);
  // Four stars must look for a stored 8; ar-2, stored with 4, is what a search without doubling
  // would find.
  run(saveArtists({storedArtist("ar-1", "Four", "F", 8), storedArtist("ar-2", "Eight", "E", 4)}));
  EXPECT_EQ(idsOf(run(artistsExt(service, {ListFilter{FilterType::stars, 4}}))), QStringList{"ar-1"});
}

TEST_F(BrowseReadsTest, DirectModeStoresTheServersArtistsByIndexLetterAndFallsBackOnFailure) {
  setDirectMode(true);
  // The server names Zed first, so the expected order can only come from sorting.
  server.answer("getArtists", subsonicArtists({{"ar-9", "Zed"}, {"ar-8", "Abba"}}));
  EXPECT_EQ(idsOf(run(artistsExt(service))), (QStringList{"ar-8", "ar-9"}));
  EXPECT_EQ(run(findArtistById("ar-9"))->name, "Zed") << "stored on the way";

  // This must follow the successful read, whose stored rows are the only artists the fallback can
  // find.
  server.answerError("getArtists", 0, "boom");
  EXPECT_EQ(idsOf(run(artistsExt(service))), (QStringList{"ar-8", "ar-9"})) << "answered from the table";
  EXPECT_TRUE(log.text().contains("artistsExt error: ")) << log.text().toStdString();
}

// The rank is the name's length less the keyword's: "my love song" has 12 letters, 12 - 4 = 8.
// Length counts characters, not UTF-8 bytes, so "爱love" gives 1. A name without the keyword in the
// same case gets 99999 and sorts last, even "Love".
TEST(SearchRankTest, TheKeywordInTheSameCaseRanksByTheLettersBeyondIt) {
  const struct {
    const char* name;
    int rank;
  } cases[] = {{"love", 0}, {"lovely", 2}, {"my love song", 8}, {"Love", 99999}, {"", 99999}, {"lo", 99999}, {"爱love", 1}};
  for (const auto& [name, rank] : cases) {
    EXPECT_EQ(searchRank(QString::fromUtf8(name), "love"), rank) << name;
  }
  SearchResult result;
  for (const char* title : {"Love", "my love song", "lovely", "love"}) {
    SongEntity song;
    song.title = title;
    result.songs << song;
  }
  result.sortByRank("love");
  QStringList titles;
  for (const SongEntity& song : result.songs) {
    titles << song.title;
  }
  EXPECT_EQ(titles, (QStringList{"love", "lovely", "my love song", "Love"}));
}

TEST_F(BrowseReadsTest, ALocalSearchFindsSongsAlbumsAndArtistsRankedByName) {
  // For "Moon", s2 ranks 0 and "Blue Moon Rising" 16 - 4 = 12; among the artists "Moon" ranks 0
  // and "Moon Band" 5. Album al-2 matches only by its artist, so its title "Other" ranks 99999.
  run(saveSongs({makeSong("s1", "Blue Moon Rising"), makeSong("s2", "Moon"), makeSong("s3", "Sun")}));
  run(saveAlbums({storedAlbum("al-1", "Moonlight", "X"), storedAlbum("al-2", "Other", "Moon Band")}));
  run(saveArtists({storedArtist("ar-1", "Moon Band", "M"), storedArtist("ar-2", "Moon", "M")}));

  const SearchResult result = run(searchLibrary(service, "Moon"));

  EXPECT_EQ(idsOf(result.songs), (QStringList{"s2", "s1"}));
  EXPECT_EQ(idsOf(result.albums), (QStringList{"al-1", "al-2"})) << "an album found by its artist ranks last";
  EXPECT_EQ(idsOf(result.artists), (QStringList{"ar-2", "ar-1"}));
  EXPECT_EQ(server.requests().size(), 0);
}

TEST_F(BrowseReadsTest, ADirectSearchAsksForFiveHundredOfEachStoresThemAndFallsBackOnFailure) {
  setDirectMode(true);
  // One answer carries all three kinds, and a single request is expected to fetch them.
  server.answer("search2", "<searchResult2><artist id=\"ar-5\" name=\"Moon\"/><album id=\"al-5\" name=\"Moon Age\" "
                           "artist=\"Moon\" artistId=\"ar-5\"/>" +
                               subsonicSongElements({"m1"}) + "</searchResult2>");
  const SearchResult found = run(searchLibrary(service, "Moon"));
  EXPECT_EQ(idsOf(found.songs), QStringList{"m1"});
  EXPECT_EQ(idsOf(found.albums), QStringList{"al-5"});
  EXPECT_EQ(idsOf(found.artists), QStringList{"ar-5"});
  const auto asked = server.requestsTo("search2");
  // Has to stop the test on failure, because first() below needs a request to be there.
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked.first().queryValue("songCount"), "500");
  EXPECT_EQ(asked.first().queryValue("albumCount"), "500");
  EXPECT_EQ(asked.first().queryValue("artistCount"), "500");
  EXPECT_TRUE(run(findSongById("m1")).has_value());
  EXPECT_TRUE(run(findAlbumById("al-5")).has_value());
  EXPECT_TRUE(run(findArtistById("ar-5")).has_value());

  // The fallback reads the rows stored by the search above, so the two searches cannot change
  // places.
  server.answerError("search2", 0, "down");
  const SearchResult local = run(searchLibrary(service, "Moon"));
  EXPECT_EQ(idsOf(local.artists), QStringList{"ar-5"}) << "what the first search stored";
  EXPECT_TRUE(log.text().contains("search error: "));
}

}  // namespace
}  // namespace lirafon
