/*
 * Drives the song, album and artist calls through a Subsonic or scripted service and checks what
 * the caller got, what the server was asked and what the database holds. The profile's mode
 * decides the path: a mirrored profile reads the database unless forced, while direct mode asks
 * the server and stores its answer. A failed request falls back to stored rows, but an empty
 * answer to a detail request deletes the row. The tests therefore put rows, mode and server
 * answers in place before the call they check.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/event_bus.h"
#include "core/records/year_range.h"
#include "library/album_artist_repository.h"
#include "library/album_store.h"
#include "library/artist_store.h"
#include "library/server_filters.h"
#include "library/song_repository.h"
#include "library/song_store.h"
#include "library/song_updated_event.h"
#include "library/sql_values.h"
#include "repository_fixture.h"
#include "servers/run_server_action.h"
#include "servers/server_connection_monitor.h"

namespace lirafon {
namespace {

using SongRepositoryTest = RepositoryTest;

// The body of a search2 answer, which is the request songs sends to a Subsonic server.
QByteArray searchResult(const QStringList& ids) {
  return "<searchResult2>" + subsonicSongElements(ids) + "</searchResult2>";
}

// The ids are the running numbers: first 500 and count 2 give songs 500 and 501. A count of zero
// or less gives an empty page, which the scripts rely on past the end. The total is passed on as
// given and not compared with the count.
PageResult<Song> pageOfSongs(int first, int count, std::optional<int> total, int page, int pageSize) {
  PageResult<Song> result{{}, total, page, pageSize};
  for (int i = first; i < first + count; ++i) {
    Song song;
    song.id = QString::number(i);
    song.title = QStringLiteral("Song %1").arg(i);
    result.items << song;
  }
  return result;
}

// A missing row gives the valid text "no row", so it cannot pass for a row without a sync id,
// which the callers recognise by an invalid variant.
QVariant syncIdOf(SQLite::Database& c, const QString& id) {
  const QList<RowMap> rows = queryRows(c, "SELECT sync_id FROM song WHERE _id = ?", {id});
  return rows.isEmpty() ? QVariant("no row") : rows.first().value("sync_id");
}

TEST_F(SongRepositoryTest, DirectModeAsksTheServerAndStoresWithoutSyncId) {
  // The row starts with a sync id, so the test can tell that storing the server's copy clears it.
  SongEntity mirrored = makeSong("s1", "Mirrored");
  mirrored.syncId = "sync-1";
  run(saveSongs({mirrored}));
  setDirectMode(true);
  server.answer("search2", searchResult({"s1", "s2"}));

  const PageResult<SongEntity> page = run(songs(service, 50));

  EXPECT_EQ(idsOf(page.items), (QStringList{"s1", "s2"}));
  EXPECT_EQ(server.countOf("search2"), 1);
  EXPECT_EQ(server.requestsTo("search2").first().queryValue("songCount"), "50");
  EXPECT_FALSE(onDb([](SQLite::Database& c) { return syncIdOf(c, "s1"); }).isValid());
  EXPECT_FALSE(onDb([](SQLite::Database& c) { return syncIdOf(c, "s2"); }).isValid());
  // The stored title was "Mirrored", so the server's answer has replaced the row.
  EXPECT_EQ(run(findSongById("s1"))->title, "Song s1");
  // The folder is the song's path, /music/Artist/s2.mp3, without the file name.
  EXPECT_EQ(run(findSongById("s2"))->folderId, "/music/Artist") << "the folders come with the songs";
}

TEST_F(SongRepositoryTest, AMirroredProfileReadsTheDatabaseUnlessForced) {
  run(saveSongs({makeSong("local")}));
  // The answer is ready before the first read, so a needless request would show up as "remote" in
  // the result.
  server.answer("search2", searchResult({"remote"}));

  EXPECT_EQ(idsOf(run(songs(service, 50)).items), QStringList{"local"});
  EXPECT_EQ(server.countOf("search2"), 0);

  // The forced page holds the server's songs alone; the stored "local" is not mixed in.
  EXPECT_EQ(idsOf(run(songs(service, 50, {.force = true})).items), QStringList{"remote"});
  EXPECT_EQ(server.countOf("search2"), 1);
}

TEST_F(SongRepositoryTest, AServerFailureIsLoggedAndAnsweredFromTheDatabase) {
  run(saveSongs({makeSong("local")}));
  // The stored song and artist give the fallback something to return. No album is stored, so
  // albumsExt falls back to an empty page.
  run(saveArtist(ArtistEntity::fromMap({{"_id", "ar-1"}, {"name", "Stored"}, {"album_count", 1}, {"index_type", "S"}})));
  setDirectMode(true);
  server.answerError("search2", 0, "boom");
  server.answerError("getAlbumList2", 0, "boom");
  server.answerError("getSong", 0, "boom");
  server.answerError("getArtist", 0, "boom");

  EXPECT_EQ(idsOf(run(songs(service, 50)).items), QStringList{"local"});
  EXPECT_EQ(run(songDetailExt(service, "local"))->id, "local");
  EXPECT_EQ(run(artistDetailExt(service, "ar-1", std::nullopt))->name, "Stored");
  EXPECT_TRUE(run(albumsExt(service)).items.isEmpty());

  // The callers see no error, so the log is the only trace of the failures; each call writes under
  // its own name.
  const QString logged = log.text();
  for (const char* line : {"songs error: ", "songDetailExt error: ", "artistDetailExt error: ", "albumsExt error: "}) {
    EXPECT_TRUE(logged.contains(line)) << line;
  }
}

// Audio Station names albums and artists; the other kinds send ids.
TEST_F(SongRepositoryTest, FiltersTranslateToTheServerRequestInListOrder) {
  // Names are stored between slashes. Artist /x/ and album artist /Band/ differ, so a check can
  // tell which of them was used.
  AlbumEntity album = AlbumEntity::fromMap({{"_id", "al-1"}, {"title", "A"}, {"artist", "/x/"}, {"year", 2000},
                                            {"cover_art_id", "c"}, {"duration", 1}, {"create_time", "2024"},
                                            {"artist_id", "/x/"}, {"song_count", 1}, {"album_artist", "/Band/"}});
  run(saveAlbums({album}));
  run(saveArtist(ArtistEntity::fromMap({{"_id", "ar-1"}, {"name", "Singer"}, {"album_count", 1}, {"index_type", "S"}})));
  const QVariant nineties = QVariant::fromValue(YearRange{1990, 1992});
  struct Case {
    MusicServerType kind;
    QList<ListFilter> filters;
    std::function<void(const ServerFilterValues&)> check;
  };
  // A later filter replaces an earlier one for the same value: "rain" wins over "love", and an
  // unknown artist after a known one leaves no artist at all. Four stars stay 4.0 for Subsonic but
  // become 8.0 for Jellyfin, whose scale is twice as long. File types go out in lower case, and
  // the range 1990 to 1992 becomes three years, both ends included.
  const QList<Case> cases = {
      {MusicServerType::subsonic, {{FilterType::keyword, "love"}, {FilterType::keyword, "rain"}},
       [](const auto& v) { EXPECT_EQ(v.keyword, "rain"); }},
      {MusicServerType::subsonic, {{FilterType::favorite, {}}}, [](const auto& v) { EXPECT_TRUE(v.favorite); }},
      {MusicServerType::subsonic, {{FilterType::album, "al-1"}, {FilterType::albumName, "A"}},
       [](const auto& v) { EXPECT_EQ(v.albumId, "al-1"); }},
      {MusicServerType::audioStation, {{FilterType::album, "al-1"}},
       [](const auto& v) {
         // The album filter sets no album here. The stored album supplies its album artist
         // instead, with the slashes removed.
         EXPECT_FALSE(v.albumId);
         EXPECT_EQ(v.artistId, "Band");
       }},
      {MusicServerType::audioStation, {{FilterType::albumName, "A"}}, [](const auto& v) { EXPECT_EQ(v.albumId, "A"); }},
      {MusicServerType::subsonic, {{FilterType::artist, "ar-1"}}, [](const auto& v) { EXPECT_EQ(v.artistId, "ar-1"); }},
      {MusicServerType::audioStation, {{FilterType::artist, "ar-1"}},
       [](const auto& v) { EXPECT_EQ(v.artistId, "Singer"); }},
      {MusicServerType::audioStation, {{FilterType::artist, "ar-1"}, {FilterType::artist, "unknown"}},
       [](const auto& v) { EXPECT_FALSE(v.artistId); }},
      {MusicServerType::subsonic, {{FilterType::stars, 4}}, [](const auto& v) { EXPECT_EQ(v.rating, 4.0); }},
      {MusicServerType::jellyfin, {{FilterType::stars, 4}}, [](const auto& v) { EXPECT_EQ(v.rating, 8.0); }},
      {MusicServerType::subsonic, {{FilterType::fileType, "FLAC"}}, [](const auto& v) { EXPECT_EQ(v.fileType, "flac"); }},
      {MusicServerType::subsonic, {{FilterType::decade, nineties}},
       [](const auto& v) { EXPECT_EQ(v.years, (QList<int>{1990, 1991, 1992})); }},
      {MusicServerType::subsonic,
       {{FilterType::artistName, "x"},
        {FilterType::albumType, QVariant::fromValue(AlbumType::live)},
        {FilterType::multipleVersions, {}},
        {FilterType::maxDuration, 300},
        {FilterType::folder, "/m"}},
       [](const auto& v) {
         // None of these filters has a counterpart in the request, so together they leave every
         // value unset.
         EXPECT_FALSE(v.keyword || v.favorite || v.rating || v.fileType || v.albumId || v.artistId);
         EXPECT_TRUE(v.years.isEmpty());
       }},
  };
  // The checks sit in lambdas, so the trace is what tells the cases apart: it names the first
  // filter and the server kind.
  for (const Case& c : cases) {
    SCOPED_TRACE(enumName(c.filters.first().type).toStdString() + " on " + enumName(c.kind).toStdString());
    c.check(run(serverFilterValues(c.kind, c.filters)));
  }
  // Only one of these three filters is passed on to an album request.
  EXPECT_EQ(albumServerFilters({{FilterType::albumType, {}}, {FilterType::keyword, "k"}, {FilterType::fileType, "X"}})
                .size(),
            1);
}

TEST_F(SongRepositoryTest, AudioStationDropsRandomFromAMixedSortAndAsksOneLargePage) {
  const auto scripted = useScripted(MusicServerType::audioStation);
  // One song with a total of 1 completes a call in a single request, so two calls leave exactly
  // two queries.
  scripted->onGetSongs = [](const SongQuery& q) { return pageOfSongs(0, 1, 1, q.page, q.pageSize); };
  setDirectMode(true);

  run(songs(service, 50, {.sortTypes = {SortType::addTimeDesc, SortType::random}}));
  run(songs(service, 50, {.sortTypes = {SortType::random}}));

  ASSERT_EQ(scripted->songQueries.size(), 2);
  // Dropping random leaves the add time as the only sort, and the size of 50 asked for becomes
  // 2000. Random on its own keeps the size, the flag and its sort.
  const SongQuery mixed = scripted->songQueries.at(0);
  EXPECT_EQ(mixed.pageSize, 2000);
  EXPECT_FALSE(mixed.random);
  EXPECT_EQ(mixed.sort, (QList<SortOption>{{Sort::recentAdd, true}}));
  const SongQuery alone = scripted->songQueries.at(1);
  EXPECT_EQ(alone.pageSize, 50);
  EXPECT_TRUE(alone.random);
  EXPECT_EQ(alone.sort, (QList<SortOption>{{Sort::random, false}}));
}

TEST_F(SongRepositoryTest, EverySongIsReadInPagesOf500UntilTheTotalOrAnEmptyPage) {
  const auto scripted = useScripted(MusicServerType::navidrome);
  setDirectMode(true);
  // The pages start at 0, 500 and 1000, and the last holds min(500, 1200 - 1000) = 200 songs. That
  // reaches the total of 1200, so no fourth request follows.
  scripted->onGetSongs = [](const SongQuery& q) {
    const int first = (q.page - 1) * q.pageSize;
    return pageOfSongs(first, std::min(q.pageSize, 1200 - first), 1200, q.page, q.pageSize);
  };
  const PageResult<SongEntity> all = run(songs(service, 0));
  EXPECT_EQ(scripted->songQueries.size(), 3);
  EXPECT_EQ(scripted->songQueries.last().pageSize, 500);
  EXPECT_EQ(all.items.size(), 1200);
  // The result describes the whole list as a single page: page 1 and size 0 as asked, with a total
  // of 0 beside the 1200 items.
  EXPECT_EQ(all.total, 0);
  EXPECT_EQ(all.page, 1);
  EXPECT_EQ(all.pageSize, 0);
  // The last song of the last page is in the database too, so reading everything also stores it.
  EXPECT_EQ(run(findSongById("1199"))->title, "Song 1199");

  // Without a total a short page proves nothing: only the empty page after it ends the reading.
  scripted->songQueries.clear();
  scripted->onGetSongs = [](const SongQuery& q) {
    const int first = (q.page - 1) * q.pageSize;
    // The pages hold 500, 500, 10 and 0 songs, hence four requests. On the fourth, 1010 - 1500 is
    // negative and the clamp makes it 0. A page size of -1 reads everything, as 0 does.
    return pageOfSongs(first, std::clamp(1010 - first, 0, q.pageSize), std::nullopt, q.page, q.pageSize);
  };
  EXPECT_EQ(run(songs(service, -1)).items.size(), 1010);
  EXPECT_EQ(scripted->songQueries.size(), 4);
}

TEST_F(SongRepositoryTest, DetailsTheServerNoLongerHasAreDeletedLocally) {
  run(saveSongs({makeSong("gone")}));
  run(saveArtist(ArtistEntity::fromMap({{"_id", "ar-9"}, {"name", "Gone"}, {"album_count", 1}, {"index_type", "G"}})));
  setDirectMode(true);
  // These requests succeed but carry no item, which counts as gone. After an error the row would
  // have stayed and been returned, as in the failure test above.
  server.answer("getSong", {});
  server.answer("getArtist", {});
  server.answer("getArtistInfo2", {});

  EXPECT_FALSE(run(songDetailExt(service, "gone")));
  EXPECT_FALSE(run(findSongById("gone")));
  EXPECT_FALSE(run(artistDetailExt(service, "ar-9", "Gone")));
  EXPECT_FALSE(run(findArtistById("ar-9")));
  // Subsonic is asked by id even though a name was passed as well.
  EXPECT_EQ(server.requestsTo("getArtist").first().queryValue("id"), "ar-9");

  // Audio Station knows artists by name.
  const auto scripted = useScripted(MusicServerType::audioStation);
  // useScripted made a new profile, which starts out mirrored, so direct mode is set again.
  setDirectMode(true);
  // Gives the key back as id and name, so the stored row shows which key was asked for.
  scripted->onGetArtist = [](const QString& key) {
    Artist artist;
    artist.id = key;
    artist.name = key;
    artist.indexType = "S";
    return std::optional(artist);
  };
  EXPECT_EQ(run(artistDetailExt(service, "ar-9", "Singer"))->id, "Singer");
  EXPECT_EQ(scripted->artistsAsked, QStringList{"Singer"});
  EXPECT_EQ(run(findArtistById("Singer"))->name, "Singer");
}

TEST_F(SongRepositoryTest, RatingASongRefreshesItsRowAndAnnouncesIt) {
  run(saveSongs({makeSong("101")}));
  // A starting value that differs from any expected text and from an empty one, so a later check
  // can tell that the handler was not called.
  std::optional<TextPair> toast = TextPair{"none", "none"};
  setServerActionToast([&toast](const std::optional<TextPair>& text) { toast = text; });
  QObject listener;
  QList<SongUpdatedEvent> events;
  appEventBus().subscribe<SongUpdatedEvent>(&listener, [&events](const SongUpdatedEvent& e) { events << e; });

  // Offline the call gives nothing back and sends no request, although the song is stored.
  setOnline(false);
  EXPECT_FALSE(run(setSongRating("101", 4)));
  EXPECT_EQ(server.countOf("setRating"), 0) << "offline nothing is asked";

  setOnline(true);
  setDirectMode(true);
  server.answer("setRating", {});
  // The rating goes in as an attribute in front of duration, which occurs once in the element. In
  // direct mode the row is refreshed from this second answer after the rating was taken.
  server.answer("getSong", subsonicSongElements({"101"}).replace("duration=", "userRating=\"4\" duration="));
  const std::optional<SongEntity> rated = run(setSongRating("101", 4));
  ASSERT_TRUE(rated);
  EXPECT_EQ(rated->rating, 4);
  EXPECT_EQ(run(findSongById("101"))->rating, 4);
  EXPECT_EQ(server.requestsTo("setRating").first().queryValue("rating"), "4");
  // Lets events waiting in the event loop arrive before they are counted. Finding just one also
  // shows that the offline attempt announced nothing.
  QCoreApplication::processEvents();
  ASSERT_EQ(events.size(), 1);
  EXPECT_EQ(events.first().song->id, "101");
  EXPECT_EQ(toast, (TextPair{"none", "none"}));

  // An HTTP 404 makes the call give nothing back, and this time the handler receives a text.
  server.answerRaw("setRating", testing::FakeSubsonicServer::xml({}, 404));
  EXPECT_FALSE(run(setSongRating("101", 2)));
  ASSERT_TRUE(toast);
  EXPECT_EQ(toast->en, "Request resource not found");
  // The handler is global and refers to the local toast, so it is replaced before that variable
  // goes out of scope.
  setServerActionToast({});
}

// A server that answers a rating request without taking the rating.
class RatingRefusingService : public ScriptedLibraryService {
 public:
  using ScriptedLibraryService::ScriptedLibraryService;
  // Completes normally with false, so the refusal arrives as a value and not as an error like the
  // 404 above.
  QCoro::Task<bool> setRating(int, RatingTarget) override { co_return false; }
};

TEST_F(SongRepositoryTest, AMirroredLibraryKeepsTheRatingTheServerTookAndNoneItRefused) {
  run(saveSongs({makeSong("101")}));
  // No getSong answer is set: for a mirrored profile the new rating has to be written to the
  // stored row, not fetched with the song.
  server.answer("setRating", {});
  const std::optional<SongEntity> rated = run(setSongRating("101", 3));
  ASSERT_TRUE(rated) << "the server took it";
  EXPECT_EQ(rated->rating, 3) << "the mirror's row, with the new rating";
  EXPECT_EQ(run(findSongById("101"))->rating, 3);

  // Service and profile change but the database stays, so the song still has its 3 when the new
  // server refuses the 5.
  useService(MusicServerType::navidrome, [this](std::shared_ptr<ServerProfile> made) {
    return std::make_shared<RatingRefusingService>(MusicServerType::navidrome, std::move(made), client());
  });
  EXPECT_FALSE(run(setSongRating("101", 5))) << "a refusal is no success";
  EXPECT_EQ(run(findSongById("101"))->rating, 3);
}

TEST_F(SongRepositoryTest, RefreshReadsTheFreshRowWhileOnline) {
  // Shares its id with the saved song but is not saved itself, so the title tells whether the row
  // or the argument came back.
  SongEntity stale = makeSong("s1", "Stale");
  run(saveSongs({makeSong("s1", "Fresh")}));
  EXPECT_EQ(run(refreshSongDetail(stale)).title, "Fresh");
  // Offline the argument comes back unchanged, even though the fresh row is still in the database.
  setOnline(false);
  EXPECT_EQ(run(refreshSongDetail(stale)).title, "Stale");
}

TEST_F(SongRepositoryTest, PlayedAlbumsComeFromTheDatabaseAsOneWholePage) {
  QList<AlbumEntity> albums;
  QList<SongEntity> played;
  // Play time and play count both rise with i, so album 24 leads in either order. Only the songs
  // carry play data; they lend it to an album through their albumId.
  for (int i = 0; i < 25; ++i) {
    const QString id = QString::number(i);
    albums << AlbumEntity::fromMap({{"_id", id}, {"title", "A"}, {"artist", "/x/"}, {"year", 2000},
                                    {"cover_art_id", "c"}, {"duration", 1}, {"create_time", "2024"},
                                    {"artist_id", "/x/"}, {"song_count", 1}});
    SongEntity song = makeSong("song-" + id);
    song.albumId = id;
    song.lastPlayTime = QDateTime(QDate(2024, 1, 1), QTime(0, i));
    song.playCount = i;
    played << song;
  }
  run(saveAlbums(albums));
  run(saveSongs(played));
  for (const SortType order : {SortType::playTimeDesc, SortType::playCountDesc}) {
    const PageResult<AlbumEntity> page = run(albumsExt(service, {.sortTypes = {order}}));
    // The call names no page size and gets 20 of the 25 albums, so the list is cut after ordering:
    // 24 stays and the least played fall out.
    EXPECT_EQ(page.items.size(), 20);
    EXPECT_EQ(page.pageSize, 20);
    EXPECT_EQ(page.page, 1);
    EXPECT_EQ(page.items.first().id, "24");
  }
}

}  // namespace
}  // namespace lirafon
