#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QRegularExpression>
#include <QSet>

#include "core/records/album_entity.h"
#include "core/records/artist_entity.h"
#include "core/song_list_refresh_event.h"
#include "library/album_store.h"
#include "library/artist_store.h"
#include "library/library_sync_store.h"
#include "library/playlist_store.h"
#include "library/request_window.h"
#include "library/song_search_index.h"
#include "library/song_store.h"
#include "library_sync_fixture.h"
#include "servers/server_connection_monitor.h"

namespace lirafon {
namespace {

using testing::FakeSubsonicLibrary;
using testing::LibraryShape;

const LibraryShape kSmallLibrary{.songs = 30, .albums = 3, .artists = 2, .playlists = 2, .songsPerPlaylist = 4};
// Playlist refreshes store their entries' songs too (without sync id): left out where only the
// jobs' own song rows count.
const LibraryShape kNoPlaylists{.songs = 30, .albums = 3, .artists = 2};

QList<SongEntity> storedSongs(int count, const QString& prefix = QStringLiteral("old-")) {
  QList<SongEntity> songs;
  for (int i = 0; i < count; ++i) {
    SongEntity song = makeSong(prefix + QString::number(i));
    song.path = QStringLiteral("/old/folder/") + QString::number(i) + QStringLiteral(".mp3");
    songs << song;
  }
  return songs;
}

AlbumEntity storedAlbum(const QString& id) {
  Album album;
  album.id = id;
  album.title = QStringLiteral("Album ") + id;
  album.artists = {QStringLiteral("Someone")};
  album.createdTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
  return AlbumEntity::fromAlbum(album);
}

ArtistEntity storedArtist(const QString& id) {
  Artist artist;
  artist.id = id;
  artist.name = QStringLiteral("Artist ") + id;
  return ArtistEntity::fromArtist(artist);
}

// ---- the decision of syncAll

struct DecisionCase {
  const char* name;
  bool force;
  bool incrementalSync;
  int localSongs;
  qint64 serverCount;
  bool jobsRun;
  const char* decisionLog;
};

class SyncDecisionTest : public LibrarySyncTest, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(SyncDecisionTest, DecidesWhetherTheJobsRunAndEndsEveryRunTheSameWay) {
  const DecisionCase& row = GetParam();
  serve(kSmallLibrary).setReportedSongCount(row.serverCount);
  appSettings().dataFetchSettings().incrementalSync = row.incrementalSync;
  run(saveSongs(storedSongs(row.localSongs)));

  syncAll(row.force);

  EXPECT_TRUE(loggedInOrder({QStringLiteral("服务器歌曲数量：%1，本地歌曲数量：%2").arg(row.serverCount).arg(row.localSongs),
                             QString::fromUtf8(row.decisionLog), QStringLiteral("服务器数据同步完成")}));
  EXPECT_EQ(server.countOf(QStringLiteral("getAlbumList2")) > 0, row.jobsRun);
  EXPECT_EQ(server.countOf(QStringLiteral("getPlaylists")) > 0, row.jobsRun);
  EXPECT_FALSE(sync->isSyncRunning());
  EXPECT_TRUE(appSettings().librarySettings()->value().lastFetchedTime.has_value());
  ASSERT_GE(events.size(), 4);
  EXPECT_EQ(events.first().type, BackgroundTaskType::loadingData);
  EXPECT_TRUE(events.first().active);
  EXPECT_FALSE(events.first().listed);
  EXPECT_EQ(eventsOf(BackgroundTaskType::getServerStatus), QStringList({"start", "end"}));
  EXPECT_EQ(events.last().type, BackgroundTaskType::loadingData);
  EXPECT_FALSE(events.last().active);
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingData), QStringList({"start", "end"}));
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingArtist).isEmpty(), !row.jobsRun);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SyncDecisionTest,
    ::testing::Values(
        // No scan status reported reads as 0: an empty library is then up to date.
        DecisionCase{"EmptyAndNothingReported", false, true, 0, 0, false, "服务端歌曲数量少于本地歌曲数量，无需同步"},
        DecisionCase{"LocalAtLeastServer", false, true, 30, 30, false, "服务端歌曲数量少于本地歌曲数量，无需同步"},
        DecisionCase{"IncrementalOff", false, false, 10, 20, false, "增量同步未开启，无需同步数据"},
        DecisionCase{"IncrementalOn", false, true, 10, 20, true, "同步歌曲数据中(id: "},
        DecisionCase{"IncrementalOffButEmpty", false, false, 0, 20, true, "同步歌曲数据中(id: "},
        DecisionCase{"ForcedThoughUpToDate", true, false, 30, 5, true, "同步歌曲数据中(id: "}),
    [](const ::testing::TestParamInfo<DecisionCase>& info) { return info.param.name; });

class SyncRunTest : public LibrarySyncTest {
 protected:
  // Songs (with their three folders "/", "/old" and "/old/folder") that no server gave, one local
  // state, an album and an artist that no server lists.
  void storeOldLibrary() {
    run(saveSongsWithFolders(storedSongs(3)));
    LocalSong state;
    state.id = QStringLiteral("old-0");
    state.cachedFilePath = QStringLiteral("/cache/old-0.mp3");
    run(saveLocalSongState(state));
    run(saveAlbums({storedAlbum(QStringLiteral("gone-album"))}));
    run(saveArtists({storedArtist(QStringLiteral("gone-artist"))}));
  }

  // The ids of the server's songs that are stored, in the order they were written.
  QStringList songIdsInWriteOrder() { return column("SELECT _id FROM song WHERE _id LIKE 'so%' ORDER BY rowid"); }
};

TEST_F(LibrarySyncTest, AFullRunMirrorsTheServerWithItsEventsInOrder) {
  serve(kSmallLibrary);

  syncAll();

  EXPECT_EQ(rowCount("song"), 30);
  EXPECT_EQ(rowCount("album"), 3);
  EXPECT_EQ(rowCount("artist"), 2);
  EXPECT_EQ(rowCount("song_list"), 2);
  EXPECT_EQ(column("SELECT folder_id FROM song WHERE _id = 'so000011'"), QStringList({"Artist 1/Album 1"}));
  EXPECT_EQ(column("SELECT count(*) FROM folder WHERE _id = 'Artist 1/Album 1'"), QStringList({"1"}));
  // Songs, albums and artists carry the run's sync id; the playlists' songs were not written
  // again by their refresh, which writes none.
  EXPECT_EQ(column("SELECT DISTINCT length(sync_id) FROM album"), QStringList({"10"}));
  EXPECT_EQ(column("SELECT DISTINCT sync_id FROM album"), column("SELECT DISTINCT sync_id FROM artist"));
  EXPECT_EQ(column("SELECT DISTINCT sync_id FROM song"), column("SELECT DISTINCT sync_id FROM album"));
  EXPECT_EQ(rowCount("song_list_relation"), 8);
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingSong),
            QStringList({"Syncing song data (0)", "Syncing song data (1000)", "end"}));
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingAlbum),
            QStringList({"Syncing album data (0)", "Syncing album data (1000)", "end"}));
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingArtist), QStringList({"Syncing artist data (0)", "end"}));
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingSongList),
            QStringList({"Syncing playlist data (0)", "Syncing playlist data (1)", "Syncing playlist data (2)", "end"}));
  for (const BackgroundTaskEvent& event : events) {
    EXPECT_EQ(event.listed, event.message.has_value()) << enumName(event.type).toStdString();
    EXPECT_TRUE(event.started);
    EXPECT_EQ(event.count, 0);
    EXPECT_FALSE(event.route.has_value());
  }
  const QString id = column("SELECT sync_id FROM album LIMIT 1").value(0);
  EXPECT_TRUE(loggedInOrder({"同步歌曲数据中(id: " + id + ")", "同步专辑数据中(id: " + id + ")",
                             "同步歌手数据中(id: " + id + ")"}));
  EXPECT_TRUE(loggedInOrder({"歌曲数据同步完成(id: " + id + ")", "同步歌单数据中(id: " + id + ")",
                             "歌单数据同步完成(id: " + id + ")", "服务器数据同步完成"}));
  const DataFetchSettings& times = appSettings().dataFetchSettings();
  EXPECT_TRUE(times.lastFetchTimeOfSong && times.lastFetchTimeOfAlbum && times.lastFetchTimeOfArtist &&
              times.lastFetchTimeOfSongList);
}

// The song table's own indices, by name.
QStringList songIndexNames(SQLite::Database& c) {
  QStringList names;
  for (const QVariantMap& row : queryRows(c, "SELECT name FROM sqlite_master WHERE tbl_name = 'song' AND "
                                             "type = 'index' AND sql IS NOT NULL ORDER BY name")) {
    names << row.value("name").toString();
  }
  return names;
}

TEST_F(LibrarySyncTest, AFirstSyncWritesItsSongsBeforeItBuildsTheIndices) {
  serve({.songs = 1500, .albums = 3, .artists = 2, .playlists = 1, .songsPerPlaylist = 2});
  const QStringList indices = onDb([](SQLite::Database& c) { return songIndexNames(c); });
  ASSERT_EQ(indices.size(), 14);
  std::optional<QStringList> duringTheRun;
  bool searchIndexDuringTheRun = false;
  QObject probe;
  appEventBus().subscribe<BackgroundTaskEvent>(&probe, [&](const BackgroundTaskEvent& event) {
    if (event.message == QStringLiteral("Syncing song data (1000)")) {
      // Read beside the run, through a connection of its own.
      const auto beside = rawConnection(dbPath());
      duringTheRun = songIndexNames(*beside);
      searchIndexDuringTheRun = hasSongSearchIndex(*beside);
    }
  });

  syncAll();

  ASSERT_TRUE(duringTheRun.has_value());
  EXPECT_EQ(*duringTheRun, QStringList());
  EXPECT_FALSE(searchIndexDuringTheRun) << "the search index is built from the whole table at the end";
  EXPECT_EQ(onDb([](SQLite::Database& c) { return songIndexNames(c); }), indices);
  EXPECT_TRUE(onDb([](SQLite::Database& c) { return hasSongSearchIndex(c); }));
  const auto rebuilt = onDb([](SQLite::Database& c) {
    return queryInteger(c, "SELECT count(*) FROM song_search") * 1000 +
           queryInteger(c, "SELECT count(DISTINCT song_rowid) FROM song_artist");
  });
  EXPECT_EQ(rebuilt, 1500 * 1000 + 1500);
  const QString artist = FakeSubsonicLibrary::artistId(1);
  const QString pattern = "%/" + artist + "/%";
  const qint64 scanned = onDb([pattern](SQLite::Database& c) {
    return queryInteger(c, "SELECT count(*) FROM song WHERE artist_id LIKE ? OR album_artist_id LIKE ?",
                        {pattern, pattern});
  });
  EXPECT_GT(scanned, 0);
  EXPECT_EQ(run(localSongsPage({{FilterType::artist, artist}}, 1, 0, {SortType::idAsc}, MusicServerType::subsonic)).total,
            scanned);
  EXPECT_TRUE(logged("服务器数据同步完成"));
}

TEST_F(LibrarySyncTest, AFirstSyncThatFailsStillBuildsTheIndices) {
  serve({.songs = 1500, .albums = 3, .artists = 2}).failRequest("search2", 3);
  const QStringList indices = onDb([](SQLite::Database& c) { return songIndexNames(c); });

  syncAll();

  EXPECT_EQ(rowCount("song"), 1000);
  EXPECT_TRUE(logged("服务器数据同步未完成"));
  EXPECT_EQ(onDb([](SQLite::Database& c) { return songIndexNames(c); }), indices);
  EXPECT_TRUE(onDb([](SQLite::Database& c) { return hasSongSearchIndex(c); }));
}

// ---- the song lists during a sync

struct FillCase {
  const char* name;
  bool legacySignIn;
  bool songsStored;
  // The committed song rows a list would read at each refresh.
  QList<qint64> rowsAtRefreshes;
};

class SongListFillTest : public LibrarySyncTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(SongListFillTest, AFirstSyncHasTheListsReadTheSongsAsTheyAreStored) {
  const FillCase& row = GetParam();
  serve({.songs = 3000, .albums = 12, .artists = 2});
  if (row.legacySignIn) {
    useLegacySignIn();
  }
  if (row.songsStored) {
    syncAll();
  }
  QList<qint64> rowsAtRefreshes;
  std::optional<int> artistListsAskedAtFirstRefresh;
  QObject probe;
  appEventBus().subscribe<SongListRefreshEvent>(&probe, [&](const SongListRefreshEvent&) {
    // Read beside the run, through a connection of its own, as a shown list would see the file.
    rowsAtRefreshes << queryInteger(*rawConnection(dbPath()), "SELECT count(*) FROM song");
    if (!artistListsAskedAtFirstRefresh) {
      artistListsAskedAtFirstRefresh = server.countOf("getArtists");
    }
  });

  syncAll(row.songsStored);

  EXPECT_EQ(rowsAtRefreshes, row.rowsAtRefreshes);
  EXPECT_EQ(rowCount("song"), 3000);
  // The artist list waits for the first songs, and comes all the same.
  if (!row.songsStored) {
    EXPECT_EQ(artistListsAskedAtFirstRefresh, 0);
  }
  EXPECT_EQ(rowCount("artist"), 2);
}

TEST_F(LibrarySyncTest, AFirstSyncWhoseSongsFailAtOnceStillReadsItsArtists) {
  serve(kSmallLibrary).failRequest("search2", 1);

  syncAll();

  EXPECT_EQ(rowCount("artist"), 2);
  EXPECT_TRUE(loggedInOrder({"歌曲数据同步失败(id: ", "歌手数据同步完成(id: ", "服务器数据同步未完成"}));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SongListFillTest,
    ::testing::Values(
        // Passes of two pages; the lists read after the first, the second and at the end.
        FillCase{"ByTheSongListing", false, false, {1000, 2000, 3000}},
        // Batches of two albums (500 songs): after the 1st, 2nd and 4th batch, and at the end.
        FillCase{"AlbumByAlbum", true, false, {500, 1000, 2000, 3000}},
        FillCase{"AForcedRunOverStoredSongs", false, true, {}}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return info.param.name; });

TEST_F(LibrarySyncTest, ASyncGivesBackTheDatabasesPageCacheWhenItEnds) {
  serve({.songs = 3000, .albums = 12, .artists = 2});
  const auto cacheUsed = [this] {
    return onDb([](SQLite::Database& c) {
      int used = 0;
      int highest = 0;
      sqlite3_db_status(c.getHandle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
      return used;
    });
  };
  run(saveSongs(storedSongs(3000)));
  ASSERT_GT(cacheUsed(), 256 * 1024) << "the writes went through the cache";

  syncAll(true);

  EXPECT_LT(cacheUsed(), 64 * 1024);
  EXPECT_EQ(rowCount("song"), 3000);
}

TEST_F(LibrarySyncTest, ProgressTextsFollowTheLocale) {
  serve(kSmallLibrary);
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));

  syncAll(true);

  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingSong).value(1), QStringLiteral("正在同步歌曲数据 (1000)"));
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingAlbum).value(0), QStringLiteral("正在同步专辑数据 (0)"));
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingArtist).value(0), QStringLiteral("正在同步歌手数据 (0)"));
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingSongList).value(2), QStringLiteral("正在同步歌单数据 (2)"));
}

TEST_F(LibrarySyncTest, DirectModeOnlyRefreshesTheScanStatus) {
  serve(kSmallLibrary);
  setDirectMode(true);

  syncAll(true);

  EXPECT_TRUE(logged("服务器状态同步完成"));
  EXPECT_FALSE(logged("服务器歌曲数量："));
  EXPECT_EQ(server.countOf("getScanStatus"), 1);
  EXPECT_EQ(server.countOf("search2"), 0);
  EXPECT_EQ(profile->info->scanStatus->count, 30);
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingData), QStringList({"start", "end"}));
  EXPECT_EQ(events.size(), 4);
  EXPECT_TRUE(appSettings().librarySettings()->value().lastFetchedTime.has_value());
  EXPECT_FALSE(sync->isSyncRunning());
}

TEST_F(LibrarySyncTest, IsRefusedWhileRunningOrOffline) {
  serve(kSmallLibrary);
  auto first = sync->syncAll(true);
  ASSERT_TRUE(sync->isSyncRunning());
  EXPECT_EQ(sync->syncId()->size(), 10);

  syncAll(true);
  EXPECT_TRUE(logged("同步数据任务正在进行或当前处于离线模式"));
  run(std::move(first));
  EXPECT_EQ(server.countOf("getScanStatus"), 1);

  // The fake is on loopback, which counts as reachable without a network: offline mode it is.
  ServerConnectionMonitor::instance().setOfflineMode(true);
  deliverEvents();
  events.clear();
  syncAll(true);
  ServerConnectionMonitor::instance().setOfflineMode(false);
  EXPECT_TRUE(events.isEmpty());
  EXPECT_EQ(server.countOf("getScanStatus"), 1);
}

TEST_F(LibrarySyncTest, AFailedScanStatusKeepsTheCountThereWasAndTheRunGoesOn) {
  serve(kSmallLibrary).failRequest("getScanStatus", 1);
  profile->info = MusicServerInfo{.scanStatus = ScanStatus{.count = 30}};
  run(saveSongs(storedSongs(30)));

  syncAll();

  EXPECT_TRUE(loggedInOrder({"获取扫描状态失败：", "服务器歌曲数量：30，本地歌曲数量：30", "服务器数据同步完成"}));
  EXPECT_EQ(eventsOf(BackgroundTaskType::getServerStatus), QStringList({"start", "end"}));
}

// At start-up with the server down the run fetches nothing, and the library keeps the time it
// was last fetched.
TEST_F(LibrarySyncTest, ARunWhoseServerDoesNotAnswerLeavesTheLastFetchTime) {
  for (const bool direct : {false, true}) {
    SCOPED_TRACE(direct ? "direct mode" : "library mode");
    serve(kSmallLibrary);
    // A proxy in front of a server that is down.
    for (const char* path : {"/rest/getScanStatus", "/rest/ping"}) {
      server.http().on("GET", path, testing::FakeAnswer::statusOnly(502));
    }
    setDirectMode(direct);
    profile->info = MusicServerInfo{.scanStatus = ScanStatus{.count = 30}};
    run(saveSongs(storedSongs(30)));
    appSettings().librarySettings()->value().lastFetchedTime.reset();

    const std::optional<TextPair> outcome = run(sync->syncAll());
    deliverEvents();

    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->en, "The server did not answer: nothing was synced");
    EXPECT_FALSE(appSettings().librarySettings()->value().lastFetchedTime.has_value());
    EXPECT_FALSE(sync->isSyncRunning());
    EXPECT_EQ(eventsOf(BackgroundTaskType::loadingData).last(), QStringLiteral("end"));
  }
}

// ---- paging in pairs

class PagingTest : public LibrarySyncTest {
 protected:
  // A scripted server of `songs` songs; pages report the total when `withTotal`.
  std::shared_ptr<ScriptedLibraryService> scriptedSongs(int songs, bool withTotal) {
    auto scripted = useScripted(MusicServerType::navidrome);
    scripted->onGetSongs = [songs, withTotal](const SongQuery& query) {
      PageResult<Song> page{{}, withTotal ? std::optional<int>(songs) : std::nullopt, query.page, query.pageSize};
      for (int i = (query.page - 1) * query.pageSize; i < std::min(songs, query.page * query.pageSize); ++i) {
        Song song;
        song.id = QStringLiteral("s%1").arg(i);
        song.title = song.id.value();
        song.path = QStringLiteral("/m/%1/%2.mp3").arg(i / 100).arg(i);
        page.items << song;
      }
      return page;
    };
    return scripted;
  }

  static QList<int> pagesAsked(const ScriptedLibraryService& scripted) {
    QList<int> pages;
    for (const SongQuery& query : scripted.songQueries) {
      EXPECT_EQ(query.pageSize, 500);
      EXPECT_EQ(query.sort.size(), 1);
      pages << query.page;
    }
    return pages;
  }
};

struct PagingCase {
  const char* name;
  int songs;
  bool withTotal;
  QList<int> pages;
  QStringList progress;
};

class PagingTableTest : public PagingTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(PagingTableTest, ReadsPassesOfTwoPagesUntilTheListEnds) {
  const PagingCase& row = GetParam();
  auto scripted = scriptedSongs(row.songs, row.withTotal);

  EXPECT_TRUE(run(sync->syncSongs("0123456789", 0, true)));
  deliverEvents();

  EXPECT_EQ(pagesAsked(*scripted), row.pages);
  EXPECT_EQ(rowCount("song"), row.songs);
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingSong), row.progress);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PagingTableTest,
    ::testing::Values(
        // A full first page and 120 songs on the second: 620 songs, and the paging ends.
        PagingCase{"FullThenShort", 620, true, {1, 2}, {"Syncing song data (0)", "Syncing song data (1000)", "end"}},
        // Without a total a short page proves nothing: only the empty pass after it ends the list.
        PagingCase{"FullThenShortWithoutTotal", 620, false, {1, 2, 3, 4},
                   {"Syncing song data (0)", "Syncing song data (1000)", "end"}},
        // Without totals a full pass only proves more may follow: the empty pass ends it.
        PagingCase{"ExactPassWithoutTotal", 1000, false, {1, 2, 3, 4},
                   {"Syncing song data (0)", "Syncing song data (1000)", "end"}},
        // With a total the second page reaches it, so no empty pass is asked for.
        PagingCase{"ExactPassWithTotal", 1000, true, {1, 2}, {"Syncing song data (0)", "Syncing song data (1000)", "end"}},
        PagingCase{"TwoPasses", 1700, true, {1, 2, 3, 4},
                   {"Syncing song data (0)", "Syncing song data (1000)", "Syncing song data (2000)", "end"}},
        PagingCase{"EmptyServer", 0, false, {1, 2}, {"Syncing song data (0)", "end"}},
        // Without a total the list is asked ahead only as far as it proved to go: one pass after
        // the first, two after the second, three after the third. Beside the empty pass that ends
        // the list, fewer passes are asked in vain than were read.
        PagingCase{"LongListWithoutTotal", 3000, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                   {"Syncing song data (0)", "Syncing song data (1000)", "Syncing song data (2000)",
                    "Syncing song data (3000)", "end"}},
        // With a total no page past it is asked for, however far ahead the passes go.
        PagingCase{"LongListWithTotal", 3000, true, {1, 2, 3, 4, 5, 6},
                   {"Syncing song data (0)", "Syncing song data (1000)", "Syncing song data (2000)",
                    "Syncing song data (3000)", "end"}}),
    [](const ::testing::TestParamInfo<PagingCase>& info) { return info.param.name; });

TEST_F(PagingTest, AnIncrementalRunStartsAfterTheStoredSongsNewestFirst) {
  auto scripted = scriptedSongs(5000, true);
  profile->info = MusicServerInfo{.scanStatus = ScanStatus{.count = 5000}};
  run(saveSongs(storedSongs(1200)));

  EXPECT_TRUE(run(sync->syncSongs("0123456789", 1200, false)));
  deliverEvents();

  ASSERT_GE(scripted->songQueries.size(), 2);
  EXPECT_EQ(pagesAsked(*scripted).mid(0, 2), QList<int>({3, 4}));
  EXPECT_EQ(scripted->songQueries.first().sort.first(), (SortOption{Sort::recentAdd, true}));
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingSong).value(1), QStringLiteral("Syncing song data (2000)"));
  // Stored songs are kept: only a forced run empties the table.
  EXPECT_EQ(rowCount("song"), 1200 + 4000);
}

TEST_F(PagingTest, WithoutIncrementalSyncSongsComeByTitleDescending) {
  auto scripted = scriptedSongs(10, false);
  appSettings().dataFetchSettings().incrementalSync = false;

  run(sync->syncSongs("0123456789", 0, true));

  EXPECT_EQ(scripted->songQueries.first().sort.first(), (SortOption{Sort::title, true}));
}

// ---- forced runs and the album path

TEST_F(SyncRunTest, AForcedRunEmptiesSongsAndFoldersButKeepsLocalStates) {
  serve(kSmallLibrary);
  storeOldLibrary();

  syncAll(true);

  EXPECT_EQ(rowCount("song"), 30);
  EXPECT_EQ(column("SELECT count(*) FROM song WHERE _id LIKE 'old-%'"), QStringList({"0"}));
  EXPECT_EQ(column("SELECT count(*) FROM folder WHERE _id LIKE '/old%'"), QStringList({"0"}));
  EXPECT_EQ(column("SELECT cached_file_path FROM local_song WHERE _id = 'old-0'"), QStringList({"/cache/old-0.mp3"}));
  EXPECT_EQ(column("SELECT count(*) FROM album WHERE _id = 'gone-album'"), QStringList({"0"}));
  EXPECT_EQ(column("SELECT count(*) FROM artist WHERE _id = 'gone-artist'"), QStringList({"0"}));
}

TEST_F(SyncRunTest, AForcedRunOverAnUnchangedLibraryOnlyMarksItsRows) {
  serve(kNoPlaylists);
  syncAll(true);
  onDb([](SQLite::Database& c) {
    c.exec("CREATE TEMP TABLE rewritten (id TEXT)");
    c.exec("CREATE TEMP TRIGGER log_rewrite AFTER UPDATE OF title ON song BEGIN "
           "INSERT INTO rewritten VALUES (old._id); END");
  });

  syncAll(true);

  EXPECT_EQ(rowCount("rewritten"), 0);
  EXPECT_EQ(rowCount("song"), 30);
  // Every song was read again by this run, so none is stale.
  EXPECT_EQ(column("SELECT DISTINCT sync_id FROM song"), column("SELECT DISTINCT sync_id FROM album"));
  EXPECT_TRUE(logged("服务器数据同步完成"));
}

TEST_F(SyncRunTest, AForcedRunFailingOnItsThirdPageKeepsTheWholeLibrary) {
  serve({.songs = 1500, .albums = 3, .artists = 2}).failRequest("search2", 3);
  storeOldLibrary();

  syncAll(true);

  EXPECT_EQ(column("SELECT count(*) FROM song WHERE _id LIKE 'old-%'"), QStringList({"3"}));
  EXPECT_EQ(column("SELECT count(*) FROM folder WHERE _id LIKE '/old%'"), QStringList({"2"}));
  EXPECT_EQ(rowCount("song"), 3 + 1000);
  EXPECT_FALSE(appSettings().dataFetchSettings().lastFetchTimeOfSong.has_value());
  EXPECT_TRUE(loggedInOrder({"歌曲数据同步失败(id: ", "服务器数据同步未完成"}));

  serve({.songs = 1500, .albums = 3, .artists = 2});
  syncAll(true);

  EXPECT_EQ(rowCount("song"), 1500);
  EXPECT_EQ(column("SELECT count(*) FROM folder WHERE _id LIKE '/old%'"), QStringList({"0"}));
  EXPECT_EQ(column("SELECT cached_file_path FROM local_song WHERE _id = 'old-0'"), QStringList({"/cache/old-0.mp3"}));
}

TEST_F(SyncRunTest, AForcedRunWhoseServerFailsAtOnceLeavesTheLibraryAsItWas) {
  serve(kSmallLibrary).failRequest("search2", 1);
  storeOldLibrary();

  syncAll(true);

  EXPECT_EQ(column("SELECT count(*) FROM song WHERE _id LIKE 'old-%'"), QStringList({"3"}));
  EXPECT_EQ(column("SELECT count(*) FROM folder WHERE _id LIKE '/old%'"), QStringList({"2"}));
  EXPECT_TRUE(loggedInOrder({"歌曲数据同步失败(id: ", "服务器数据同步未完成"}));
  EXPECT_FALSE(logged("服务器数据同步完成"));
  EXPECT_FALSE(appSettings().dataFetchSettings().lastFetchTimeOfSong.has_value());
  EXPECT_FALSE(appSettings().librarySettings()->value().lastFetchedTime.has_value());
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingSong), QStringList({"Syncing song data (0)", "end"}));
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingData), QStringList({"start", "end"}));
  EXPECT_FALSE(sync->isSyncRunning());
}

TEST_F(SyncRunTest, AForcedRunWithoutServerDeletesNothing) {
  storeOldLibrary();
  ServerManager::instance().attachRegistry(emptyRegistry());

  syncAll(true);

  EXPECT_EQ(rowCount("song"), 3);
  EXPECT_EQ(rowCount("folder"), 3);
  EXPECT_EQ(rowCount("album"), 1);
  EXPECT_EQ(rowCount("artist"), 1);
  EXPECT_TRUE(logged("服务器不支持直接获取歌曲数据"));
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingData), QStringList({"start", "end"}));
}

TEST_F(SyncRunTest, ALegacySignInGathersTheSongsAlbumByAlbumWithTheSyncId) {
  serve(kNoPlaylists);
  useLegacySignIn();
  storeOldLibrary();

  syncAll();

  EXPECT_TRUE(logged("服务器不支持直接获取歌曲数据"));
  EXPECT_EQ(server.countOf("search2"), 0);
  QStringList albumsAsked;
  for (const auto& request : server.requestsTo("getAlbum")) {
    albumsAsked << request.queryValue("id").value_or("?");
    EXPECT_TRUE(request.hasQuery("p"));
  }
  EXPECT_EQ(albumsAsked, QStringList({"al00000", "al00001", "al00002"}));
  EXPECT_EQ(rowCount("song"), 30);
  const QString id = column("SELECT DISTINCT sync_id FROM album").value(0);
  EXPECT_EQ(id.size(), 10);
  EXPECT_EQ(column("SELECT DISTINCT sync_id FROM song"), QStringList({id}));
  EXPECT_EQ(column("SELECT folder_id FROM song WHERE _id = 'so000025'"), QStringList({"歌手0号/Album 2"}));
  EXPECT_EQ(column("SELECT cached_file_path FROM local_song WHERE _id = 'old-0'"), QStringList({"/cache/old-0.mp3"}));
  EXPECT_TRUE(logged("服务器数据同步完成"));
  // The songs came in with the albums: the settings page tells when.
  EXPECT_TRUE(appSettings().dataFetchSettings().lastFetchTimeOfSong.has_value());
}

TEST_F(SyncRunTest, TheAlbumPathKeepsTheSongsWhenTheFirstAlbumsSongsFail) {
  serve(kSmallLibrary).failRequestWith("getAlbum", "id", FakeSubsonicLibrary::albumId(0));
  useLegacySignIn();
  storeOldLibrary();

  syncAll();

  EXPECT_EQ(column("SELECT count(*) FROM song WHERE _id LIKE 'old-%'"), QStringList({"3"}));
  EXPECT_EQ(column("SELECT count(*) FROM album WHERE _id = 'gone-album'"), QStringList({"1"}));
  EXPECT_FALSE(appSettings().dataFetchSettings().lastFetchTimeOfAlbum.has_value());
  EXPECT_TRUE(loggedInOrder({"专辑数据同步失败(id: ", "服务器数据同步未完成"}));
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingAlbum).last(), QStringLiteral("end"));
}

TEST_F(SyncRunTest, TheAlbumPathKeepsWhatItReadBeforeAFailedAlbum) {
  serve(kNoPlaylists).failRequestWith("getAlbum", "id", FakeSubsonicLibrary::albumId(1));
  useLegacySignIn();
  storeOldLibrary();

  syncAll();

  // The first album's songs are in beside every song stored before: the list was not read to its
  // end, so nothing is stale yet.
  EXPECT_EQ(column("SELECT _id FROM song WHERE _id LIKE 'so%' ORDER BY _id").mid(0, 1), QStringList({"so000000"}));
  EXPECT_EQ(rowCount("song"), 3 + 10);
  EXPECT_EQ(column("SELECT count(*) FROM song WHERE _id LIKE 'old-%'"), QStringList({"3"}));
  EXPECT_EQ(column("SELECT count(*) FROM album WHERE _id = 'gone-album'"), QStringList({"1"}));
  EXPECT_FALSE(appSettings().dataFetchSettings().lastFetchTimeOfAlbum.has_value());
  // The third album was asked for beside the first two, and its answer came: its songs are not
  // written after the failed album's.
  EXPECT_EQ(server.countOf("getAlbum"), 3);
}

// Each album page is a pass of its own on the album path: the songs of the first page's albums
// are read while the second page is on its way, and stay when that page fails.
TEST_F(SyncRunTest, TheAlbumPathReadsTheFirstAlbumPagesSongsBeforeTheSecondPage) {
  serve({.songs = 600, .albums = 600, .artists = 2}).failRequestWith("getAlbumList2", "offset", "500");
  useLegacySignIn();

  syncAll();

  EXPECT_EQ(rowCount("album"), 500);
  EXPECT_EQ(rowCount("song"), 500);
  EXPECT_EQ(server.countOf("getAlbum"), 500);
  EXPECT_FALSE(appSettings().dataFetchSettings().lastFetchTimeOfAlbum.has_value());
  EXPECT_TRUE(loggedInOrder({"获取专辑数据失败：", "专辑数据同步失败(id: ", "服务器数据同步未完成"}));
}

// A server that answers one request at a time would otherwise serve each album page before the
// songs of the page before, and a first sync's lists would wait for a whole page of 500 albums
// (most of a second to a slow server): a short lead page names the first albums.
TEST_F(SyncRunTest, TheAlbumPathReadsTheSongsOfEachAlbumPageBeforeAskingTheNext) {
  // Ten songs to an album: a batch of songs is 50 albums'.
  serve({.songs = 6000, .albums = 600, .artists = 2});
  useLegacySignIn();

  syncAll();

  QStringList pages;
  QSet<QString> albumsAsked;
  for (const auto& request : server.requests()) {
    if (request.path == u"/rest/getAlbumList2") {
      pages << QStringLiteral("%1+%2 after %3 albums")
                   .arg(request.queryValue("offset").value_or("?"), request.queryValue("size").value_or("?"))
                   .arg(albumsAsked.size());
    }
    if (request.path == u"/rest/getAlbum") {
      albumsAsked.insert(request.queryValue("id").value_or("?"));
    }
  }
  ASSERT_GE(pages.size(), 3);
  EXPECT_EQ(pages.first().toStdString(), "0+100 after 0 albums");
  // Each later page goes out once a batch of the page before is read (the albums asked beside the
  // batch's last one may be out too).
  const QRegularExpression after(QStringLiteral("after (\\d+) albums"));
  EXPECT_TRUE(pages.at(1).startsWith("0+500 after ")) << pages.at(1).toStdString();
  EXPECT_GE(after.match(pages.at(1)).captured(1).toInt(), 50);
  EXPECT_TRUE(pages.at(2).startsWith("500+500 after ")) << pages.at(2).toStdString();
  EXPECT_GE(after.match(pages.at(2)).captured(1).toInt(), 100);
  EXPECT_EQ(server.countOf("getAlbum"), 600);
  EXPECT_EQ(albumsAsked.size(), 600);
  EXPECT_EQ(rowCount("song"), 6000);
  EXPECT_EQ(rowCount("album"), 600);
  EXPECT_TRUE(logged("服务器数据同步完成"));
}

// ---- several requests out at once

// A sync whose server's window is at its largest, as a last sync to it may have left it.
class SeveralOutTest : public SyncRunTest {
 protected:
  void SetUp() override {
    SyncRunTest::SetUp();
    sync = std::make_shared<LibrarySyncService>(RequestWindow::kMostSize);
  }
};

// The ids of the songs `first` to `last` - 1 of the generated library, in its order.
QStringList generatedSongIds(int first, int last) {
  QStringList ids;
  for (int i = first; i < last; ++i) {
    ids << FakeSubsonicLibrary::songId(i);
  }
  return ids;
}

TEST_F(SeveralOutTest, SongPagesAnsweredOutOfOrderAreWrittenInListOrder) {
  // Each page answers sooner than the one asked before it.
  serve({.songs = 3000, .albums = 3, .artists = 2}).holdAnswers("search2", [](int nth) {
    return std::chrono::milliseconds(std::max(0, 12 - nth) * 10);
  });

  syncAll(true);

  EXPECT_EQ(songIdsInWriteOrder(), generatedSongIds(0, 3000));
  EXPECT_TRUE(logged("服务器数据同步完成"));
}

TEST_F(SeveralOutTest, ASongPageFailingWhileLaterPassesAreOutKeepsTheWholeLibrary) {
  // Page 7 (songs 3000 on) goes out with page 5, while pass 3 is read.
  serve({.songs = 4000, .albums = 3, .artists = 2}).failRequestWith("search2", "songOffset", "3000");
  storeOldLibrary();

  syncAll(true);

  EXPECT_EQ(songIdsInWriteOrder(), generatedSongIds(0, 3000));
  EXPECT_EQ(column("SELECT count(*) FROM song WHERE _id LIKE 'old-%'"), QStringList({"3"}));
  EXPECT_EQ(column("SELECT count(*) FROM folder WHERE _id LIKE '/old%'"), QStringList({"2"}));
  EXPECT_FALSE(appSettings().dataFetchSettings().lastFetchTimeOfSong.has_value());
  EXPECT_TRUE(loggedInOrder({"歌曲数据同步失败(id: ", "服务器数据同步未完成"}));
}

TEST_F(SeveralOutTest, AlbumSongsAnsweredOutOfOrderAreWrittenInAlbumOrder) {
  // The first album answers last: the others must have been asked for beside it.
  serve({.songs = 60, .albums = 6, .artists = 2}).holdAnswers("getAlbum", [](int nth) {
    return std::chrono::milliseconds((7 - nth) * 20);
  });
  useLegacySignIn();

  syncAll();

  EXPECT_EQ(songIdsInWriteOrder(), generatedSongIds(0, 60));
  EXPECT_EQ(column("SELECT DISTINCT sync_id FROM song"), column("SELECT DISTINCT sync_id FROM album"));
  EXPECT_TRUE(logged("服务器数据同步完成"));
}

TEST_F(SeveralOutTest, AFailedAlbumAmongSeveralOutKeepsOnlyTheAlbumsBeforeIt) {
  // Album 2 fails and albums 3 to 6 answer while album 1 is still on its way.
  FakeSubsonicLibrary& served = serve({.songs = 60, .albums = 6, .artists = 2});
  served.failRequestWith("getAlbum", "id", FakeSubsonicLibrary::albumId(1));
  served.holdAnswers("getAlbum", [](int nth) { return std::chrono::milliseconds(nth == 1 ? 80 : 0); });
  useLegacySignIn();
  storeOldLibrary();

  syncAll();

  EXPECT_EQ(server.countOf("getAlbum"), 6);
  EXPECT_EQ(songIdsInWriteOrder(), generatedSongIds(0, 10));
  EXPECT_EQ(column("SELECT count(*) FROM song WHERE _id LIKE 'old-%'"), QStringList({"3"}));
  EXPECT_EQ(column("SELECT count(*) FROM album WHERE _id = 'gone-album'"), QStringList({"1"}));
  EXPECT_FALSE(appSettings().dataFetchSettings().lastFetchTimeOfAlbum.has_value());
  EXPECT_TRUE(loggedInOrder({"专辑数据同步失败(id: ", "服务器数据同步未完成"}));
}

TEST_F(SeveralOutTest, ACancelWithAlbumsOutWritesNoneOfThem) {
  serve({.songs = 60, .albums = 6, .artists = 2}).holdAnswers("getAlbum", [](int) {
    return std::chrono::milliseconds(30);
  });
  useLegacySignIn();
  storeOldLibrary();
  QObject::connect(&server.http(), &testing::FakeHttpServer::requestReceived, &server.http(),
                   [this](const testing::ReceivedRequest& request) {
                     if (request.path == "/rest/getAlbum" &&
                         request.queryValue("id") == FakeSubsonicLibrary::albumId(3)) {
                       sync->requestCancel();
                     }
                   });

  syncAll();

  EXPECT_EQ(songIdsInWriteOrder(), QStringList());
  EXPECT_EQ(column("SELECT count(*) FROM song WHERE _id LIKE 'old-%'"), QStringList({"3"}));
  EXPECT_EQ(column("SELECT count(*) FROM album WHERE _id = 'gone-album'"), QStringList({"1"}));
  EXPECT_FALSE(appSettings().dataFetchSettings().lastFetchTimeOfAlbum.has_value());
  EXPECT_FALSE(eventsOf(BackgroundTaskType::loadingAlbum).contains("end"));
  EXPECT_TRUE(logged("取消同步任务"));
  EXPECT_FALSE(logged("服务器数据同步完成"));
}

// ---- stale rows and failed jobs

TEST_F(SyncRunTest, AFailedJobDeletesNothingAndTheNextRunStillRuns) {
  // 1200 albums of one song each: the album list's page 3 lies in the second pass.
  serve({.songs = 1200, .albums = 1200, .artists = 3, .playlists = 1, .songsPerPlaylist = 1})
      .failRequest("getAlbumList2", 3);
  storeOldLibrary();

  syncAll();

  EXPECT_TRUE(loggedInOrder({"获取专辑数据失败：", "专辑数据同步失败(id: "}));
  EXPECT_EQ(rowCount("album"), 1000 + 1);
  EXPECT_EQ(column("SELECT count(*) FROM album WHERE _id = 'gone-album'"), QStringList({"1"}));
  EXPECT_FALSE(appSettings().dataFetchSettings().lastFetchTimeOfAlbum.has_value());
  // The other jobs completed; their stale rows went.
  EXPECT_EQ(column("SELECT count(*) FROM artist WHERE _id = 'gone-artist'"), QStringList({"0"}));
  EXPECT_TRUE(appSettings().dataFetchSettings().lastFetchTimeOfArtist.has_value());
  EXPECT_FALSE(sync->isSyncRunning());
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingData), QStringList({"start", "end"}));

  events.clear();
  syncAll(true);

  EXPECT_EQ(rowCount("album"), 1200);
  EXPECT_EQ(column("SELECT count(*) FROM album WHERE _id = 'gone-album'"), QStringList({"0"}));
  EXPECT_TRUE(logged("服务器数据同步完成"));
}

TEST_F(LibrarySyncTest, AFailedAlbumPageTellsTheUserWhyTheSyncDidNotFinish) {
  useLegacySignIn();
  serve(kSmallLibrary).failRequest("getAlbumList2", 1);

  const std::optional<TextPair> told = run(sync->syncAll(true));

  // The page's own failure, not only that the list was not read to its end.
  EXPECT_EQ(told, (TextPair{"同步未完成：Internal server error", "The sync did not finish: Internal server error"}));
  EXPECT_TRUE(loggedInOrder({"获取专辑数据失败：Internal server error", "专辑数据同步失败(id: "}));
}

TEST_F(LibrarySyncTest, AFailedSongPageEndsOnlyTheSongJob) {
  serve({.songs = 1500, .albums = 3, .artists = 2}).failRequest("search2", 3);

  syncAll(true);

  EXPECT_EQ(rowCount("song"), 1000);
  EXPECT_FALSE(appSettings().dataFetchSettings().lastFetchTimeOfSong.has_value());
  EXPECT_TRUE(appSettings().dataFetchSettings().lastFetchTimeOfAlbum.has_value());
  EXPECT_EQ(rowCount("album"), 3);
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingSong).last(), QStringLiteral("end"));
}

TEST_F(SyncRunTest, AFailedArtistListKeepsTheStoredArtists) {
  serve(kSmallLibrary).failRequest("getArtists", 1);
  storeOldLibrary();

  syncAll(true);

  EXPECT_EQ(column("SELECT _id FROM artist"), QStringList({"gone-artist"}));
  EXPECT_FALSE(appSettings().dataFetchSettings().lastFetchTimeOfArtist.has_value());
  EXPECT_TRUE(logged("歌手数据同步失败(id: "));
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingArtist), QStringList({"Syncing artist data (0)", "end"}));
}

TEST_F(LibrarySyncTest, AFailureOutsideTheJobsStillEndsTheRun) {
  serve(kSmallLibrary);
  setAppDatabase(nullptr);

  syncAll(true);

  EXPECT_TRUE(logged("服务器数据同步失败："));
  EXPECT_FALSE(sync->isSyncRunning());
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingData), QStringList({"start", "end"}));
}

TEST_F(SyncRunTest, ARunWhoseIdTheLoginResetClearedWritesNothing) {
  serve(kSmallLibrary);
  storeOldLibrary();
  auto first = sync->syncAll(true);
  // The login reset: a new server may be synced at once, and this run no longer marks its rows.
  sync->clearSyncId();

  run(std::move(first));
  deliverEvents();

  EXPECT_EQ(column("SELECT _id FROM album"), QStringList({"gone-album"}));
  EXPECT_EQ(column("SELECT _id FROM artist"), QStringList({"gone-artist"}));
  EXPECT_EQ(rowCount("song"), 3);
  EXPECT_EQ(rowCount("song_list"), 0);
  EXPECT_TRUE(logged("取消同步任务"));
  EXPECT_FALSE(logged("服务器数据同步完成"));
  EXPECT_FALSE(appSettings().librarySettings()->value().lastFetchedTime.has_value());
  EXPECT_FALSE(appSettings().dataFetchSettings().lastFetchTimeOfSong.has_value());
  EXPECT_FALSE(sync->isSyncRunning());
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingData), QStringList({"start", "end"}));
}

TEST_F(SyncRunTest, ASignInDuringARunStopsItAndTheNextRunMirrorsTheNewLibrary) {
  serve(kSmallLibrary);
  storeOldLibrary();
  auto first = sync->syncAll(true);
  const QString firstId = *sync->syncId();
  // What the login reset does to a running sync, then the new library's first sync.
  sync->requestCancel();
  sync->clearSyncId();
  auto second = sync->syncAll(true);
  const QString secondId = *sync->syncId();

  run(std::move(first));
  run(std::move(second));
  deliverEvents();

  EXPECT_EQ(rowCount("song"), 30);
  EXPECT_EQ(rowCount("album"), 3);
  EXPECT_EQ(rowCount("song_list"), 2);
  for (const char* table : {"song", "album", "artist"}) {
    EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM %1 WHERE sync_id = '%2'").arg(table, firstId)),
              QStringList({"0"}))
        << table;
  }
  EXPECT_EQ(column("SELECT DISTINCT sync_id FROM album"), QStringList({secondId}));
  EXPECT_EQ(log.text().count(QStringLiteral("服务器数据同步完成")), 1);
  EXPECT_FALSE(sync->isSyncRunning());
}

TEST_F(LibrarySyncTest, SongsAndFoldersOfOnePassAreWrittenTogetherOrNotAtAll) {
  serve(kNoPlaylists);
  onDb([](SQLite::Database& c) {
    c.exec("CREATE TRIGGER refuse_song BEFORE INSERT ON song WHEN NEW._id = 'so000025' "
           "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  });

  syncAll(true);

  EXPECT_EQ(rowCount("song"), 0);
  EXPECT_EQ(rowCount("folder"), 0);
  EXPECT_TRUE(logged("歌曲数据同步失败(id: "));
}

// ---- cancel and playlist-only runs

TEST_F(LibrarySyncTest, ALogoutStopsTheLoopsAtTheirNextCheckAndTheRunEnds) {
  serve({.songs = 2500, .albums = 5, .artists = 2, .playlists = 2, .songsPerPlaylist = 1});
  QObject::connect(&server.http(), &testing::FakeHttpServer::requestReceived, &server.http(),
                   [this](const testing::ReceivedRequest& request) {
                     if (request.path == "/rest/search2" && request.queryValue("songOffset") == "1000") {
                       sync->requestCancel();
                     }
                   });

  syncAll(true);

  EXPECT_EQ(rowCount("song"), 1000);
  EXPECT_FALSE(appSettings().dataFetchSettings().lastFetchTimeOfSong.has_value());
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingSong), QStringList({"Syncing song data (0)", "Syncing song data (1000)"}));
  // The playlist step does not begin.
  EXPECT_EQ(rowCount("song_list"), 0);
  EXPECT_EQ(server.countOf("getPlaylists"), 0);
  EXPECT_TRUE(logged("取消同步任务"));
  // A cancelled run is not a finished one.
  EXPECT_FALSE(logged("服务器数据同步完成"));
  EXPECT_FALSE(appSettings().librarySettings()->value().lastFetchedTime.has_value());
  EXPECT_FALSE(sync->isSyncRunning());
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingData), QStringList({"start", "end"}));
}

TEST_F(SyncRunTest, TheArtistJobChecksTheCancelBeforeItWrites) {
  serve(kSmallLibrary);
  storeOldLibrary();
  QObject::connect(&server.http(), &testing::FakeHttpServer::requestReceived, &server.http(),
                   [this](const testing::ReceivedRequest& request) {
                     if (request.path == "/rest/getArtists") {
                       sync->requestCancel();
                     }
                   });

  syncAll(true);

  EXPECT_EQ(column("SELECT _id FROM artist"), QStringList({"gone-artist"}));
  EXPECT_FALSE(appSettings().dataFetchSettings().lastFetchTimeOfArtist.has_value());
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingArtist), QStringList({"Syncing artist data (0)"}));
  EXPECT_FALSE(logged("歌手数据同步完成"));
  EXPECT_FALSE(logged("服务器数据同步完成"));
}

TEST_F(LibrarySyncTest, APlaylistOnlyRunReplacesThePlaylistRows) {
  serve(kSmallLibrary);
  PlaylistEntity gone;
  gone.id = "gone-playlist";
  gone.name = "Gone";
  run(savePlaylistRow(gone));
  run(savePlaylistSongRelations({PlaylistSongRelation{"gone-playlist", "Gone", "old-0", "Old", 0, "0"}}));

  EXPECT_TRUE(run(sync->syncPlaylists("abcdef")));
  deliverEvents();

  EXPECT_EQ(column("SELECT _id FROM song_list ORDER BY _id"), QStringList({"pl000", "pl001"}));
  // Relations are a cache of the entries read so far and stay.
  EXPECT_EQ(column("SELECT count(*) FROM song_list_relation WHERE song_list_id = 'gone-playlist'"), QStringList({"1"}));
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingSongList),
            QStringList({"Syncing playlist data (0)", "Syncing playlist data (1)", "Syncing playlist data (2)", "end"}));
  EXPECT_TRUE(loggedInOrder({"同步歌单数据中(id: abcdef)", "歌单数据同步完成(id: abcdef)"}));
  EXPECT_TRUE(appSettings().dataFetchSettings().lastFetchTimeOfSongList.has_value());
  EXPECT_FALSE(sync->isSyncRunning());
}

TEST_F(LibrarySyncTest, ASixCharacterPlaylistRunIsRefusedDuringAFullSync) {
  serve(kSmallLibrary);
  auto full = sync->syncAll(true);
  const QString id = *sync->syncId();

  EXPECT_TRUE(run(sync->syncPlaylists("abcdef")));
  EXPECT_TRUE(logged("同步歌单任务正在进行"));
  EXPECT_FALSE(logged("同步歌单数据中(id: abcdef)"));

  run(std::move(full));
  EXPECT_TRUE(logged("同步歌单数据中(id: " + id + ")"));
  EXPECT_EQ(rowCount("song_list"), 2);
}

TEST_F(LibrarySyncTest, APlaylistRunAfterALogoutStopsAtItsFirstPlaylist) {
  serve(kSmallLibrary);
  sync->requestCancel();

  EXPECT_TRUE(run(sync->syncPlaylists("abcdef")));
  deliverEvents();

  EXPECT_TRUE(logged("取消同步任务"));
  EXPECT_EQ(server.countOf("getPlaylist"), 0);
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingSongList), QStringList({"Syncing playlist data (0)"}));
}

TEST_F(LibrarySyncTest, APlaylistIsWrittenWholeOrNotAtAll) {
  serve(kSmallLibrary);
  // Playlist pl001 holds the songs so000007 to so000010.
  onDb([](SQLite::Database& c) {
    c.exec("CREATE TRIGGER refuse_song BEFORE INSERT ON song WHEN NEW._id = 'so000007' "
           "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  });

  EXPECT_FALSE(run(sync->syncPlaylists("abcdef")));
  deliverEvents();

  EXPECT_EQ(column("SELECT count(*) FROM song_list WHERE _id = 'pl001'"), QStringList({"0"}));
  EXPECT_EQ(column("SELECT count(*) FROM song_list_relation WHERE song_list_id = 'pl001'"), QStringList({"0"}));
  EXPECT_TRUE(logged("歌单数据同步失败(id: abcdef)"));
}

TEST_F(LibrarySyncTest, APlaylistOnlyRunWritesTheSongsOfItsPlaylists) {
  serve(kSmallLibrary);
  syncAll(true);
  const QString id = column("SELECT DISTINCT sync_id FROM album").value(0);

  EXPECT_TRUE(run(sync->syncPlaylists("abcdef")));

  // Not its own songs: the full sync's mark goes from the entries that the run wrote again.
  EXPECT_EQ(column("SELECT count(*) FROM song WHERE sync_id IS NULL"),
            column("SELECT count(DISTINCT song_id) FROM song_list_relation"));
  EXPECT_EQ(column("SELECT count(*) FROM song WHERE sync_id = '" + id + "'"), QStringList({QString::number(30 - 8)}));
}

TEST_F(LibrarySyncTest, AFailedPlaylistListKeepsThePlaylistRows) {
  serve(kSmallLibrary).failRequest("getPlaylists", 1);
  PlaylistEntity kept;
  kept.id = "kept";
  kept.name = "Kept";
  run(savePlaylistRow(kept));

  EXPECT_FALSE(run(sync->syncPlaylists("abcdef")));
  deliverEvents();

  EXPECT_EQ(column("SELECT _id FROM song_list"), QStringList({"kept"}));
  EXPECT_TRUE(logged("歌单数据同步失败(id: abcdef)"));
  EXPECT_EQ(eventsOf(BackgroundTaskType::loadingSongList).last(), QStringLiteral("end"));
}

// ---- the sync's table operations

TEST_F(SyncRunTest, TableOperationsCountAndDeleteTheirRows) {
  storeOldLibrary();
  run(saveAlbums({storedAlbum("kept-album")}));
  onDb([](SQLite::Database& c) { c.exec("UPDATE album SET sync_id = 'run-1' WHERE _id = 'kept-album'"); });

  EXPECT_EQ(run(countSongRows()), 3);
  EXPECT_EQ(run(deleteStaleAlbums("run-1")), 1);
  EXPECT_EQ(column("SELECT _id FROM album"), QStringList({"kept-album"}));
  EXPECT_EQ(run(deleteStaleArtists("run-1")), 1);
  EXPECT_EQ(run(deleteAllFolders()), 3);
  EXPECT_EQ(run(deleteAllSongs()), 3);
  EXPECT_EQ(rowCount("local_song"), 1);

  setAppDatabase(nullptr);
  EXPECT_TRUE(testing::outcomeOf(countSongRows()).errorAs<DatabaseUnavailableError>().has_value());
}

}  // namespace
}  // namespace lirafon
