/*
 * Drives the Plex service's library calls against a fake media server and checks both directions:
 * the request that goes out and the records that come back. A test signs in first, scripts answers
 * by path, runs the call to its end and then reads the server's request log. That log grows during
 * a test, so checks on counts or on whole request lists need clearRequests between phases. One
 * table pins the request shapes; the tests after it cover paging, a missing music section,
 * playlist edits, deletion order, id encoding and missing credentials.
 */
#include <functional>

#include "plex_service_fixture.h"

namespace lirafon {
namespace {

using testing::FakeAnswer;
using testing::FakePlexMediaServer;
using testing::outcomeOf;

// Drops a task's result so that calls with different return types fit the one signature of
// Shape::call. The task is taken by value and so lives in this coroutine's frame until the await
// ends; a reference could dangle once the lambda that made the task has returned. An exception
// from the task still reaches the caller.
QCoro::Task<void> ignore(auto task) {
  co_await std::move(task);
}

// One row of the request table: a call and the request it must cause. The name just labels a
// failure, which matters because the rows share one loop.
struct Shape {
  const char* name;
  std::function<QCoro::Task<void>(PlexService&)> call;
  QString method;
  // Decoded path without the query. It serves both to script the answer and to find the request
  // afterwards, so a wrong path here shows up as no request at all.
  QString path;
  // Expected query in the order of sending. The lists are compared in order, so moving a parameter
  // in the service breaks its row.
  QStringList query;
};

// Query of a single-song lookup, also used below to show that a hostile-looking id adds nothing to
// it.
const QStringList kItemDetails{"includeConcerts=1", "includeExtras=1", "includeOnDeck=1", "includePopularLeaves=1",
                               "includePreferences=1", "includeChapters=1", "includeStations=1",
                               "includeMarkers=1", "includeExternalMedia=1", "asyncAugmentMetadata=1",
                               "includeRelated=1", "checkFiles=1"};
// Album and artist lookups send the song list followed by two refresh flags, so a change to the
// song list changes these as well.
const QStringList kAlbumDetails =
    kItemDetails + QStringList{"asyncRefreshAnalysis=1", "asyncRefreshLocalMediaAgent=1"};

// Every operation against an empty container: the one request it sends.
TEST_F(PlexServiceTest, RequestShapes) {
  signIn();
  // Page 3 of 50 starts at (3 - 1) * 50 = 100. The two sort options become one value joined by a
  // comma, where true adds ":desc" and false ":asc".
  SongQuery songs{50, 3, {SortOption{Sort::recentAdd, true}, SortOption{Sort::title, false}}};
  songs.keyword = "blue";
  songs.minRating = 8;
  songs.albumId = "3300";
  songs.artistId = "3200";
  SongQuery favourites{500, 1, {}};
  favourites.starredOnly = true;
  // The favourites filter wins over the minimum rating: the request carries userRating=10 and no
  // trace of the 8.
  favourites.minRating = 8;
  AlbumQuery albums{50, 3, {SortOption{Sort::recentAdd, true}}};
  albums.minRating = 6.5;
  albums.keyword = "pastel";
  albums.artistId = "3200";
  // A page size of 0 stands for the whole list and is sent as a container size of 1000 starting at
  // 0.
  AlbumQuery everyAlbum{0, 1, {}};
  everyAlbum.starredOnly = true;
  everyAlbum.minRating = 6;
  // Some rows pin arguments that leave no trace in the request. getAlbumSongs gets 50 and 2 but
  // sends no paging, and scrobble drops its time. A folder call without a parent id omits the
  // parameter, and its size of 0 is sent as 0, unlike the album list's. Given a song, an album and
  // an artist, setRating rates the song. Starring is a rating of 10 and unstarring a rating of 0.
  const Shape shapes[] = {
      {"getSongs", [songs](PlexService& s) { return ignore(s.getSongs(songs)); }, "GET", "/library/sections/4/all",
       {"type=10", "sort=addedAt:desc,titleSort:asc", "includeCollections=1", "includeExternalMedia=1",
        "X-Plex-Container-Start=100", "X-Plex-Container-Size=50", "artist.id=3200", "album.id=3300",
        "userRating=8.0", "title=blue"}},
      {"getSongs favourites", [favourites](PlexService& s) { return ignore(s.getSongs(favourites)); }, "GET",
       "/library/sections/4/all",
       {"type=10", "sort=", "includeCollections=1", "includeExternalMedia=1", "X-Plex-Container-Start=0",
        "X-Plex-Container-Size=500", "userRating=10"}},
      {"getAlbums", [albums](PlexService& s) { return ignore(s.getAlbums(albums)); }, "GET", "/library/sections/4/all",
       {"type=9", "sort=addedAt:desc", "includeAdvanced=1", "includeCollections=1", "includeExternalMedia=1",
        "X-Plex-Container-Start=100", "X-Plex-Container-Size=50", "userRating=6.5", "title=pastel",
        "artist.id=3200"}},
      {"getAlbums whole", [everyAlbum](PlexService& s) { return ignore(s.getAlbums(everyAlbum)); }, "GET",
       "/library/sections/4/all",
       {"type=9", "sort=", "includeAdvanced=1", "includeCollections=1", "includeExternalMedia=1",
        "X-Plex-Container-Start=0", "X-Plex-Container-Size=1000", "userRating=10"}},
      {"getAlbumSongs", [](PlexService& s) { return ignore(s.getAlbumSongs("3300", 50, 2)); }, "GET",
       "/library/metadata/3300/children", {"excludeAllLeaves=1"}},
      {"getSong", [](PlexService& s) { return ignore(s.getSong("3301")); }, "GET", "/library/metadata/3301",
       kItemDetails},
      {"getAlbum", [](PlexService& s) { return ignore(s.getAlbum("3300")); }, "GET", "/library/metadata/3300",
       kAlbumDetails},
      {"getArtist", [](PlexService& s) { return ignore(s.getArtist("3200")); }, "GET", "/library/metadata/3200",
       kAlbumDetails},
      {"search", [](PlexService& s) { return ignore(s.search({"nina"})); }, "GET", "/hubs/search",
       {"query=nina", "searchTypes=artist,album,track", "limit=100", "includeExternalMedia=1",
        "includeCollections=1"}},
      {"scrobble", [](PlexService& s) { return s.scrobble("3301", true, 1718000000123); }, "GET", "/:/scrobble",
       {"key=3301", "identifier=com.plexapp.plugins.library"}},
      {"getFolderItems", [](PlexService& s) { return ignore(s.getFolderItems(2, "123", 30)); }, "GET",
       "/library/sections/4/folder",
       {"includeAdvanced=1", "includeCollections=1", "includeExternalMedia=1", "X-Plex-Container-Start=30",
        "X-Plex-Container-Size=30", "parent=123"}},
      {"getFolderItems top", [](PlexService& s) { return ignore(s.getFolderItems(1, std::nullopt, 0)); }, "GET",
       "/library/sections/4/folder",
       {"includeAdvanced=1", "includeCollections=1", "includeExternalMedia=1", "X-Plex-Container-Start=0",
        "X-Plex-Container-Size=0"}},
      {"deletePlaylist", [](PlexService& s) { return ignore(s.deletePlaylist("5100")); }, "DELETE",
       "/playlists/5100", {}},
      {"getPlaylist", [](PlexService& s) { return ignore(s.getPlaylist("5100")); }, "GET", "/playlists/5100", {}},
      {"getPlaylists", [](PlexService& s) { return ignore(s.getPlaylists()); }, "GET", "/playlists",
       {"playlistType=audio"}},
      {"getPlaylistSongs", [](PlexService& s) { return ignore(s.getPlaylistSongs("5100", 3, 20)); }, "GET",
       "/playlists/5100/items", {"type=track", "X-Plex-Container-Start=40", "X-Plex-Container-Size=20"}},
      {"rename playlist", [](PlexService& s) { return ignore(s.updatePlaylist("5100", {{}, {}, "Dawn"})); }, "PUT",
       "/playlists/5100", {"title=Dawn"}},
      {"star artist", [](PlexService& s) { return ignore(s.star({std::nullopt, std::nullopt, "3200"})); }, "PUT",
       "/:/rate", {"key=3200", "identifier=com.plexapp.plugins.library", "rating=10"}},
      {"unstar album", [](PlexService& s) { return ignore(s.unstar({std::nullopt, "3300"})); }, "PUT", "/:/rate",
       {"key=3300", "identifier=com.plexapp.plugins.library", "rating=0"}},
      {"setRating song first", [](PlexService& s) { return ignore(s.setRating(7, {"3301", "3300", "3200"})); }, "PUT",
       "/:/rate", {"key=3301", "identifier=com.plexapp.plugins.library", "rating=7"}},
      {"getMetadataMatches", [](PlexService& s) { return ignore(s.getMetadataMatches("com.plexapp.agents.lastfm", "3300")); },
       "GET", "/library/metadata/3300/matches", {"manual=0", "agent=com.plexapp.agents.lastfm"}},
      {"applyMetadataMatch", [](PlexService& s) { return ignore(s.applyMetadataMatch("lastfm://x?lang=en", "3300", "Pastel Blues")); },
       "PUT", "/library/metadata/3300/match", {"name=Pastel Blues", "guid=lastfm://x?lang=en"}},
  };
  // Empty containers are enough because the results are thrown away. Rows that share a path script
  // the same answer again, which does no harm.
  for (const Shape& shape : shapes) {
    media.answerContainer(shape.path, {});
  }
  for (const Shape& shape : shapes) {
    // Four rows use /library/sections/4/all, so without clearing the log the count of one below
    // would fail from the second of them on.
    media.http().clearRequests();
    run(shape.call(*service));
    const QList<testing::ReceivedRequest> sent = media.requestsTo(shape.path);
    // An assertion rather than an expectation, because first() on an empty list is undefined.
    ASSERT_EQ(sent.size(), 1) << shape.name;
    EXPECT_EQ(sent.first().method, shape.method) << shape.name;
    EXPECT_EQ(queryOf(shape.path), shape.query) << shape.name;
    // The token of these requests travels in a header, which keeps it out of the query compared
    // above.
    EXPECT_EQ(sent.first().header("X-Plex-Token"), "account-token") << shape.name;
    EXPECT_TRUE(sent.first().body.isEmpty()) << shape.name;
  }
}

// Builds count artists with consecutive ids from the given start: (500, 3) gives 500, 501 and 502.
// Distinct ids matter, because a page that repeats the first one ends the paging.
QByteArray artistElements(int from, int count) {
  QByteArray xml;
  for (int i = from; i < from + count; ++i) {
    xml += R"(<Directory ratingKey=")" + QByteArray::number(i) + R"(" type="artist" title="Artist )" +
           QByteArray::number(i) + R"("/>)";
  }
  return xml;
}

TEST_F(PlexServiceTest, ArtistsArePagedUntilAnEmptyPage) {
  signIn();
  // The short second page of 3 does not end the paging; the empty third one does. The start moves
  // on by the requested 500 and not by the number received, hence 0, 500 and 1000 rather than 503.
  media.answerSequence("/library/sections/4/all",
                       {FakeAnswer::xml(FakePlexMediaServer::container(artistElements(0, 500))),
                        FakeAnswer::xml(FakePlexMediaServer::container(artistElements(500, 3))),
                        FakeAnswer::xml(FakePlexMediaServer::container({}))});
  ArtistQuery query;
  query.keyword = "art";
  query.minRating = 6;
  // As with songs, this turns the minimum rating of 6 into userRating=10.
  query.starredOnly = true;

  const QList<Artist> artists = run(service->getArtists(query));

  ASSERT_EQ(artists.size(), 503);
  EXPECT_EQ(artists.last().name, "Artist 502");
  QStringList starts;
  for (const testing::ReceivedRequest& request : media.requestsTo("/library/sections/4/all")) {
    starts.append(request.queryValue("X-Plex-Container-Start").value_or("none"));
  }
  EXPECT_EQ(starts, (QStringList{"0", "500", "1000"}));
  // The start of 1000 shows that queryOf reports the last of several requests to a path.
  EXPECT_EQ(queryOf("/library/sections/4/all"),
            (QStringList{"type=8", "includeAdvanced=1", "includeCollections=1", "includeExternalMedia=1",
                         "X-Plex-Container-Start=1000", "X-Plex-Container-Size=500", "userRating=10",
                         "title=art"}));
}

TEST_F(PlexServiceTest, ArtistsEndWhereTheServerRepeatsItsFirstPage) {
  signIn();
  // The same full page answers whatever start is asked for, as from a server that ignores paging.
  // Without a comparison with the first page the loop would not end. The second page is recognised
  // and dropped, so 500 artists remain and not 1000.
  media.answerContainer("/library/sections/4/all", artistElements(0, 500));

  EXPECT_EQ(run(service->getArtists()).size(), 500);
  EXPECT_EQ(media.countOf("/library/sections/4/all"), 2);
}

// A list that lost a page would pass for the whole library, and a sync would drop the rest.
TEST_F(PlexServiceTest, ArtistsFailWhenAPageFails) {
  signIn();
  media.answerSequence("/library/sections/4/all",
                       {FakeAnswer::xml(FakePlexMediaServer::container(artistElements(0, 500))),
                        FakeAnswer::statusOnly(500)});

  // outcomeOf captures the failure instead of letting it leave the test, so that its type and
  // status can be examined.
  const auto outcome = outcomeOf(service->getArtists());

  ASSERT_TRUE(outcome.errorAs<RequestError>());
  EXPECT_EQ(outcome.errorAs<RequestError>()->status(), 500);
  // Two requests mean that the failed page was neither asked for again nor passed over in favour
  // of the third.
  EXPECT_EQ(media.countOf("/library/sections/4/all"), 2);
}

TEST_F(PlexServiceTest, WithoutMusicSectionTheListsAreEmpty) {
  signIn();
  // Both the saved section list and the selected key are cleared, so the service has to look for a
  // music section again. The answer below offers just a photo section, which does not qualify.
  profile->plexSections.reset();
  profile->selectedPlexSectionKey.reset();
  media.answerContainer("/library/sections", R"(<Directory key="5" type="photo"/>)");

  EXPECT_TRUE(run(service->getArtists()).isEmpty());
  // The empty results differ in what they report. Albums fall back to page 1 and have no total,
  // songs keep the requested page 2, and folders keep page 3 with a total of 0.
  const PageResult<Album> albums = run(service->getAlbums({25, 2, {}}));
  EXPECT_TRUE(albums.items.isEmpty());
  EXPECT_FALSE(albums.total);
  EXPECT_EQ(albums.page, 1);
  EXPECT_EQ(albums.pageSize, 25);
  const PageResult<Song> songs = run(service->getSongs({25, 2, {}}));
  EXPECT_TRUE(songs.items.isEmpty());
  EXPECT_EQ(songs.page, 2);
  const PageResult<FolderItem> folder = run(service->getFolderItems(3, std::nullopt, 10));
  EXPECT_TRUE(folder.items.isEmpty());
  EXPECT_EQ(folder.total, 0);
  EXPECT_EQ(folder.page, 3);
  EXPECT_EQ(media.requests().size(), 3);  // the section list, once per list that loads it
}

TEST_F(PlexServiceTest, PagesCarryTheServersTotal) {
  signIn();
  media.answer("/library/sections/4/all", FakeAnswer::xml(plexFixture("tracks.xml")));
  media.answer("/library/metadata/3300/children", FakeAnswer::xml(plexFixture("tracks.xml")));
  media.answer("/library/sections/4/folder", FakeAnswer::xml(plexFixture("folder.xml")));

  // The fixture holds three tracks but states a total of 1204, so a total counted from the items
  // would be caught here.
  const PageResult<Song> page = run(service->getSongs({3, 2, {}}));
  EXPECT_EQ(page.items.size(), 3);
  EXPECT_EQ(page.total, 1204);
  EXPECT_EQ(page.page, 2);
  EXPECT_EQ(page.pageSize, 3);

  // An album comes in one answer, so the requested page 2 of 50 is reported as page 1 with a page
  // size of 0.
  const PageResult<Song> album = run(service->getAlbumSongs("3300", 50, 2));
  EXPECT_EQ(album.items.size(), 3);
  EXPECT_EQ(album.total, 1204);
  EXPECT_EQ(album.page, 1);
  EXPECT_EQ(album.pageSize, 0);

  const PageResult<FolderItem> folder = run(service->getFolderItems(1, std::nullopt, 50));
  ASSERT_EQ(folder.items.size(), 2);  // the album entry is neither folder nor track
  // An entry is either a folder or a song, and std::get throws if the kind is not the expected
  // one. The server's order is kept.
  EXPECT_EQ(std::get<ServerFolder>(folder.items.at(0)), (ServerFolder{"123", "Pastel Blues", "Pastel Blues"}));
  EXPECT_EQ(std::get<Song>(folder.items.at(1)).id, "3301");
  // The total still counts the entry that was left out, so it can exceed the number of items.
  EXPECT_EQ(folder.total, 3);
}

TEST_F(PlexServiceTest, AnUnreadableTrackIsLeftOutOfItsPage) {
  signIn();
  QByteArray tracks = plexFixture("tracks.xml");
  // Makes one number of the first track unreadable. The reader rejects such a track, and the
  // service has to contain that failure to the one item.
  tracks.replace(R"(viewCount="12")", R"(viewCount="twelve")");
  media.answer("/library/sections/4/all", FakeAnswer::xml(tracks));

  const PageResult<Song> page = run(service->getSongs({3, 1, {}}));

  ASSERT_EQ(page.items.size(), 2);
  EXPECT_EQ(page.items.at(0).id, "3302");
  // Two kept plus one skipped make the requested three. Judged by its two items alone, the page
  // would look short and a caller would stop paging too early.
  EXPECT_EQ(page.skipped, 1);
  EXPECT_FALSE(page.isLastPage()) << "the page came full from the server";
}

TEST_F(PlexServiceTest, SingleItemsSearchAndArtistDetail) {
  signIn();
  media.answer("/library/metadata/3200", FakeAnswer::xml(plexFixture("artist_detail.xml")));
  media.answer("/hubs/search", FakeAnswer::xml(plexFixture("search.xml")));
  media.answerContainer("/library/metadata/9999", {});
  // An artist whose related element is empty has no similar-artist list at all, as opposed to an
  // empty list.
  media.answerContainer("/library/metadata/3210", R"(<Directory ratingKey="3210" type="artist" title="Solo"><Related/></Directory>)");

  const std::optional<Artist> artist = run(service->getArtist("3200"));
  ASSERT_TRUE(artist);
  ASSERT_TRUE(artist->similarArtists);
  ASSERT_EQ(artist->similarArtists->size(), 2);
  EXPECT_EQ(artist->similarArtists->at(0).name, "billie Holiday");
  EXPECT_EQ(artist->biography, "High Priestess of Soul.");
  EXPECT_FALSE(run(service->getArtist("3210"))->similarArtists);
  // An empty container means that the id is unknown. The lookups answer with an empty optional and
  // not with an error, for artist, song and album alike.
  EXPECT_FALSE(run(service->getArtist("9999")));
  EXPECT_FALSE(run(service->getSong("9999")));
  EXPECT_FALSE(run(service->getAlbum("9999")));

  const ServerSearchResult found = run(service->search({"nina"}));
  ASSERT_EQ(found.songs.size(), 1);
  EXPECT_EQ(found.songs.first().title, "Sinnerman");
  ASSERT_EQ(found.albums.size(), 1);
  EXPECT_EQ(found.albums.first().year, 1965);
  ASSERT_EQ(found.artists.size(), 1);
  EXPECT_EQ(found.artists.first().id, "3200");
  EXPECT_TRUE(run(service->getSimilarSongs("3301", 3)).isEmpty());
}

// What the server information reads beside the root document.
void answerSectionsOf(FakePlexMediaServer& media) {
  media.answerContainer("/library/sections", R"(<Directory key="4" type="artist" title="Music"/>)");
  // The count sits on the container itself, so 1204 is reported without a single item in the
  // answer.
  media.answerContainer("/library/sections/4/all", {}, R"(totalSize="1204")");
}

TEST_F(PlexServiceTest, PlaylistsAndTheirEdits) {
  signIn();
  answerSectionsOf(media);
  media.answer("/playlists", FakeAnswer::xml(plexFixture("playlists.xml")));
  media.answer("/playlists/5100/items", FakeAnswer::xml(plexFixture("tracks.xml")));
  media.answerContainer("/playlists/5100/items/3301", {});
  media.answerContainer("/playlists/5100/items/3302", {});

  const QList<Playlist> playlists = run(service->getPlaylists());
  ASSERT_EQ(playlists.size(), 2);
  EXPECT_EQ(playlists.first().owner, "alice");
  const PageResult<Song> entries = run(service->getPlaylistSongs("5100", 1, 50));
  // The value that updatePlaylist takes for a removal. It becomes the last segment of the DELETE
  // path further down.
  EXPECT_EQ(entries.items.first().removeId, "3301");

  // The machine identifier comes from the server information, asked for once.
  EXPECT_TRUE(run(service->updatePlaylist("5100", {{"11", "12"}, {"3301"}, "ignored"})));
  EXPECT_TRUE(run(service->updatePlaylist("5100", {{"13"}, {}, std::nullopt})));
  const QList<testing::ReceivedRequest> additions = media.requestsTo("/playlists/5100/items");
  // The log holds the GET from getPlaylistSongs followed by the two additions, which is why the
  // first addition is at index 1. Several ids travel in one request, joined by a comma in its uri.
  ASSERT_EQ(additions.size(), 3);
  EXPECT_EQ(additions.at(1).method, "PUT");
  EXPECT_EQ(additions.at(1).queryValue("uri"),
            "server://machine-7f3e/com.plexapp.plugins.library/library/metadata/11,12");
  EXPECT_EQ(additions.at(2).queryValue("uri"), "server://machine-7f3e/com.plexapp.plugins.library/library/metadata/13");
  EXPECT_EQ(media.countOf("/"), 1);
  // A rename would be a PUT to this path. Its absence shows that the name is dropped when the edit
  // also adds songs.
  EXPECT_EQ(media.countOf("/playlists/5100"), 0);

  media.http().clearRequests();
  // Removals cannot share a request: one DELETE goes out per id, in the order given. The name is
  // dropped here too.
  EXPECT_TRUE(run(service->updatePlaylist("5100", {{}, {"3302", "3301"}, "ignored"})));
  ASSERT_EQ(media.requests().size(), 2);
  EXPECT_EQ(media.requests().at(0).method, "DELETE");
  EXPECT_EQ(media.requests().at(0).path, "/playlists/5100/items/3302");
  EXPECT_EQ(media.requests().at(1).path, "/playlists/5100/items/3301");

  media.http().clearRequests();
  // An edit with nothing in it succeeds without touching the server.
  EXPECT_TRUE(run(service->updatePlaylist("5100", {})));
  EXPECT_TRUE(media.requests().isEmpty());
}

TEST_F(PlexServiceTest, CreatedPlaylistNamesTheServer) {
  signIn();
  answerSectionsOf(media);
  // The second answer succeeds but holds no playlist, so there is no id to return and the second
  // creation yields an empty optional.
  media.answerSequence("/playlists", {FakeAnswer::xml(FakePlexMediaServer::container(
                                          R"(<Playlist ratingKey="5200" type="playlist" title="Dawn"/>)")),
                                      FakeAnswer::xml(FakePlexMediaServer::container({}))});

  EXPECT_EQ(run(service->createPlaylist("Dawn")), "5200");
  EXPECT_FALSE(run(service->createPlaylist("Dusk")));

  EXPECT_EQ(media.countOf("/"), 1);
  ASSERT_EQ(media.countOf("/playlists"), 2);
  EXPECT_EQ(media.requestsTo("/playlists").first().method, "POST");
  // This is the second creation's query. The uri names the server but ends without ids, since the
  // playlist starts without songs.
  EXPECT_EQ(queryOf("/playlists"),
            (QStringList{"type=audio", "title=Dusk", "smart=0",
                         "uri=server://machine-7f3e/com.plexapp.plugins.library/library/metadata/"}));
}

TEST_F(PlexServiceTest, DeletionStopsAtTheFirstFailure) {
  signIn();
  media.answerContainer("/library/metadata/1", {});
  media.answer("/library/metadata/2", FakeAnswer::statusOnly(500));
  // The third item would succeed if asked for, so its absence from the log comes from stopping and
  // not from a missing answer.
  media.answerContainer("/library/metadata/3", {});

  EXPECT_TRUE(outcomeOf(service->deleteItems({"1", "2", "3"})).failed());
  QStringList deleted;
  for (const testing::ReceivedRequest& request : media.requests()) {
    deleted.append(request.method + " " + request.path);
  }
  // Nothing follows the failed request, so the first item stays deleted: a failed call can leave
  // part of its work done.
  EXPECT_EQ(deleted, (QStringList{"DELETE /library/metadata/1", "DELETE /library/metadata/2"}));
}

// An id from the server stays one path segment: it adds no query and reaches no other path.
TEST_F(PlexServiceTest, IdsStayOnePathSegment) {
  signIn();
  // The fake server matches decoded paths, so the answer is scripted under the plain id and the
  // encoding has to be checked on rawPath.
  media.answerContainer("/library/metadata/../../accounts?x=1", {});
  media.answerContainer("/playlists/5/items/7?x", {});

  EXPECT_FALSE(run(service->getSong("../../accounts?x=1")));
  EXPECT_TRUE(run(service->updatePlaylist("5", {{}, {"7?x"}, std::nullopt})));

  ASSERT_EQ(media.requests().size(), 2);
  // The slash becomes %2F, the question mark %3F and the equals sign %3D, while the dots stay.
  // With the slashes encoded, the dots cannot climb out of /library/metadata/.
  EXPECT_EQ(media.requests().at(0).rawPath, "/library/metadata/..%2F..%2Faccounts%3Fx%3D1");
  EXPECT_EQ(queryOf("/library/metadata/../../accounts?x=1"), kItemDetails);
  EXPECT_EQ(media.requests().at(1).rawPath, "/playlists/5/items/7%3Fx");
  EXPECT_TRUE(media.requests().at(1).rawQuery.isEmpty());
}

TEST_F(PlexServiceTest, WithoutCredentialsNothingIsSent) {
  signIn();
  // Changing the name after signing in leaves the profile without matching credentials.
  profile->username = "nobody";

  EXPECT_TRUE(outcomeOf(service->getPlaylists()).failed());
  EXPECT_TRUE(outcomeOf(service->getArtists()).failed());
  EXPECT_TRUE(outcomeOf(service->getMetadataAgents()).failed());
  EXPECT_TRUE(media.requests().isEmpty());
  // Building an address does not fail here; it gives a list with one empty string, so taking
  // first() of the result stays valid.
  EXPECT_EQ(service->coverUrl("1", "", "", std::nullopt), QStringList{QString()});
}

}  // namespace
}  // namespace lirafon
