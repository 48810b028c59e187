/*
 * Checks how the service turns a song query into one of several Subsonic calls and how it fills
 * the page details of the result. Each test registers answers on the fake server, runs the service
 * and compares the query that was sent as well as the page returned.
 */
#include "subsonic_service_fixture.h"

namespace lirafon {
namespace {

TEST_F(SubsonicServiceTest, SongListChainPicksTheEndpointByFilter) {
  struct Case {
    const char* name;
    SongQuery query;
    QString method;
  };
  // The rows set several filters at once to fix their priority. The first has keyword, favourite,
  // random, album and artist together, and the album must still win.
  const Case cases[] = {
      {"album first", {50, 1, {}, "kw", true, {}, {}, true, {}, "al-7", "ar-3"}, "getAlbum"},
      {"random before favourite", {50, 1, {}, {}, true, {}, {}, true}, "getRandomSongs"},
      {"favourite", {50, 1, {}, {}, true}, "getStarred"},
      {"search without artist", {50, 1, {}, "blue"}, "search2"},
      {"top songs ignore the keyword", {50, 1, {}, "blue", false, {}, {}, false, {}, {}, "ar-3"}, "getTopSongs"},
  };
  for (const char* method : {"getAlbum", "getRandomSongs", "getStarred", "search2", "getTopSongs"}) {
    server.answer(method, {});
  }
  // getTopSongs is asked by artist name, while the query holds only the id "ar-3", so the artist
  // has to be looked up first.
  answerFixture("getArtist", "get_artist.xml");
  answerFixture("getArtistInfo2", "get_artist_info2.xml");
  for (const Case& c : cases) {
    server.http().clearRequests();
    run(service->getSongs(c.query));
    EXPECT_EQ(server.requestsTo(c.method).size(), 1) << c.name;
  }
}

TEST_F(SubsonicServiceTest, SongListingSearchesForAnEmptyQuotedText) {
  server.answer("search2", R"(<searchResult2><song id="1"/><artist id="a"/><song id="2"/></searchResult2>)");
  const PageResult<Song> page = run(service->getSongs({500, 3}));
  // Page 3 of 500 starts at (3 - 1) * 500 = 1000. The artist between the two songs is skipped, and
  // total stays unset because the answer doesn't tell it.
  EXPECT_EQ(queryShapeOf("search2"),
            (QStringList{"query=\"\"", "artistCount=0", "albumCount=0", "songCount=500", "artistOffset=0",
                         "albumOffset=0", "songOffset=1000", "auth"}));
  EXPECT_EQ(page.items.size(), 2);
  EXPECT_FALSE(page.total);
  EXPECT_EQ(page.page, 3);
  EXPECT_EQ(page.pageSize, 500);
}

TEST_F(SubsonicServiceTest, WholeListsAndTheirPaging) {
  server.answer("getStarred", R"(<starred><song id="1"/><album id="x"/><song id="2"/></starred>)");
  const PageResult<Song> starred = run(service->getStarredSongs());
  EXPECT_EQ(starred.items.size(), 2);
  EXPECT_EQ(starred.total, 2);
  EXPECT_EQ(starred.page, 1);
  EXPECT_EQ(starred.pageSize, 0);
  EXPECT_TRUE(starred.isLastPage());

  server.answer("getRandomSongs", R"(<randomSongs><song id="1"/></randomSongs>)");
  // A request for 800 songs is cut to 500, and page 2 comes back as page 1.
  const PageResult<Song> random = run(service->getSongs({800, 2, {}, {}, false, {}, {}, true}));
  EXPECT_EQ(random.items.size(), 1);
  EXPECT_EQ(random.pageSize, 500);
  EXPECT_EQ(random.page, 1);
  EXPECT_EQ(queryShapeOf("getRandomSongs"), (QStringList{"size=500", "auth"}));
}

TEST_F(SubsonicServiceTest, TopSongsCountByAuthenticationForm) {
  answerFixture("getArtist", "get_artist.xml");
  answerFixture("getArtistInfo2", "get_artist_info2.xml");
  server.answer("getTopSongs", R"(<topSongs><song id="1"/><song id="2"/></topSongs>)");
  const PageResult<Song> tokenForm = run(service->getTopSongs("ar-3", 2));
  EXPECT_EQ(queryShapeOf("getTopSongs"), (QStringList{"artist=John Coltrane", "count=0", "auth"}));
  EXPECT_EQ(tokenForm.pageSize, 0);
  EXPECT_EQ(tokenForm.total, 2);
  EXPECT_EQ(tokenForm.page, 2);

  // Changes the credentials the service is already using, so the next call takes the other form
  // without a new service.
  profile->currentCredentials()->legacyAuth = true;
  const PageResult<Song> legacyForm = run(service->getTopSongs("ar-3", 2));
  EXPECT_EQ(queryShapeOf("getTopSongs"), (QStringList{"artist=John Coltrane", "count=10000", "auth"}));
  EXPECT_EQ(legacyForm.pageSize, 5000);
}

TEST_F(SubsonicServiceTest, TopSongsOfAVanishedArtistAreEmpty) {
  server.answer("getArtist", {});
  server.answer("getArtistInfo2", {});
  const PageResult<Song> page = run(service->getTopSongs("ar-3", 4));
  EXPECT_TRUE(page.items.isEmpty());
  EXPECT_FALSE(page.total);
  EXPECT_EQ(page.page, 4);
  EXPECT_EQ(page.pageSize, 0);
  // Without a name there is nothing to ask for, so the call ends early with an empty page that
  // keeps the requested number.
  EXPECT_EQ(server.countOf("getTopSongs"), 0);
}

}  // namespace
}  // namespace lirafon
