/*
 * Tests the home page's sections and the daily song list behind its suggestions. loadHomeSections
 * starts five loads that share one busy counter in the notifier; each load lowers it when it ends,
 * even on failure, and a new round starts only once it is back at zero. The daily list is tied to
 * a list id kept in the settings and to marks in local_song, so the same day gives the same songs.
 * Tests replace the notifier's clock to choose the day.
 */
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include "core/settings/app_settings.h"
#include "core/settings/data_fetch_settings.h"
#include "core/settings/personalization_settings.h"
#include "library/album_store.h"
#include "library/daily_recommendation.h"
#include "library/home_data_notifier.h"
#include "library/song_store.h"
#include "library/sql_values.h"
#include "repository_fixture.h"

namespace lirafon {
namespace {

class HomeSectionsTest : public RepositoryTest {
 protected:
  void SetUp() override {
    RepositoryTest::SetUp();
    appSettings() = AppSettings();
    // A list of four can be drawn from the ten songs that are short enough, which leaves room for
    // different draws.
    appSettings().dataFetchSettings().suggestionSize = 4;
  }
  void TearDown() override {
    appSettings() = AppSettings();
    RepositoryTest::TearDown();
  }

  // Ten songs of at most 7 minutes, two longer ones, and albums with played songs.
  void fillLibrary() {
    QList<SongEntity> library;
    QList<AlbumEntity> albums;
    for (int i = 0; i < 12; ++i) {
      // Ids are padded to two digits, s00 to s11, so that text order equals number order.
      SongEntity song = makeSong(QStringLiteral("s%1").arg(i, 2, 10, QChar('0')));
      // 420 seconds are exactly 7 minutes and still allowed; 421 is the first length that is too
      // long.
      song.duration = i < 10 ? 420 : 421;
      // Each album gets four songs. Since a song's play count is its number, al-2 has 2+5+8+11 =
      // 26 plays, against 18 for al-0 and 22 for al-1.
      song.albumId = QStringLiteral("al-%1").arg(i % 3);
      song.createTime = QDateTime(QDate(2024, 1, 1), QTime(0, i));
      song.lastPlayTime = QDateTime(QDate(2024, 2, 1), QTime(0, i));
      song.playCount = i;
      library << song;
    }
    for (int i = 0; i < 3; ++i) {
      albums << AlbumEntity::fromMap({{"_id", QStringLiteral("al-%1").arg(i)}, {"title", "A"}, {"artist", "/x/"},
                                      {"year", 2000}, {"cover_art_id", "c"}, {"duration", 1},
                                      {"create_time", "2024"}, {"artist_id", "/x/"}, {"song_count", 4}});
    }
    run(saveSongs(library));
    run(saveAlbums(albums));
  }

  // Runs an event loop until no load is left. The loop is entered only if loads are still running,
  // since no further signal would come to end it otherwise. After ten seconds it gives up
  // silently, so callers must check the counter themselves.
  static void waitForLoads(HomeDataNotifier& notifier) {
    QEventLoop loop;
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    QObject::connect(&notifier, &HomeDataNotifier::changed, &loop, [&] {
      if (notifier.homeBusyCount == 0) loop.quit();
    });
    if (notifier.homeBusyCount > 0) loop.exec();
  }

  // Returns the songs marked for one list, ordered by id and not in the order of the list. Callers
  // that compare it with a list have to sort that list first.
  QStringList markedIds(const QString& listId) {
    return onDb([listId](SQLite::Database& c) {
      QStringList ids;
      for (const RowMap& row : queryRows(c, "SELECT _id FROM local_song WHERE recommend_date = ? ORDER BY _id", {listId}))
        ids << row["_id"].toString();
      return ids;
    });
  }

  // Counts marks of every list, which also reveals marks left over from an earlier one.
  int markedCount() {
    return onDb([](SQLite::Database& c) {
      return static_cast<int>(queryInteger(c, "SELECT count(*) FROM local_song WHERE recommend_date IS NOT NULL"));
    });
  }
};

TEST_F(HomeSectionsTest, TheFiveLoadsFillTheSectionsWhileCountingAsRunning) {
  fillLibrary();
  HomeDataNotifier notifier;
  notifier.clock = [] { return QDateTime(QDate(2024, 6, 1), QTime(9, 0)); };

  loadHomeSections(&notifier);
  // The counter is raised before any load has finished, so a second call right after the first can
  // see that a round is in progress.
  EXPECT_EQ(notifier.homeBusyCount, 5) << "each load counts from its first step";
  loadHomeSections(&notifier);
  EXPECT_EQ(notifier.homeBusyCount, 5) << "nothing starts while a load runs";
  waitForLoads(notifier);

  EXPECT_EQ(notifier.homeBusyCount, 0);
  EXPECT_EQ(notifier.todayText, "2024-06-01");
  EXPECT_EQ(notifier.suggestions.size(), 4);
  EXPECT_EQ(notifier.recentlyAddedAlbums.size(), 3);
  EXPECT_EQ(notifier.randomAlbums.size(), 3);
  EXPECT_EQ(notifier.recentlyPlayedSongs.size(), 12);
  // s11 has both the latest play time and the highest play count, so it leads both lists.
  EXPECT_EQ(notifier.recentlyPlayedSongs.first().id, "s11");
  EXPECT_EQ(notifier.oftenPlayedSongs.first().id, "s11");
  // Under the default settings the played sections are filled with songs, and their album lists
  // stay empty.
  EXPECT_TRUE(notifier.recentlyPlayedAlbums.isEmpty());

  appSettings().personalizationSettings().homeSuggestionType = HomeSuggestionType::album;
  loadHomeSections(&notifier);
  waitForLoads(notifier);
  EXPECT_EQ(notifier.recentlyPlayedAlbums.size(), 3);
  // al-2 leads with 26 plays in total.
  EXPECT_EQ(notifier.oftenPlayedAlbums.first().id, "al-2");

  ServerManager::instance().attachRegistry(emptyRegistry());
  loadHomeSections(&notifier);
  EXPECT_EQ(notifier.homeBusyCount, 0) << "no server, no load";
}

TEST_F(HomeSectionsTest, AFailedLoadStillEndsSoTheSectionsCanLoadAgain) {
  HomeDataNotifier notifier;
  // Without a database the loads fail. Each must still lower the counter, or the sections could
  // never load again.
  setAppDatabase(nullptr);
  loadHomeSections(&notifier);
  waitForLoads(notifier);
  EXPECT_EQ(notifier.homeBusyCount, 0);
  EXPECT_TRUE(log.text().contains("loadRecentlyAdded error: "));

  // Opening the database again allows a second round on the same notifier, which shows that the
  // failures left no lasting state in it.
  setAppDatabase(QCoro::waitFor(LibraryDatabase::open(dbPath(), MusicServerType::subsonic)));
  fillLibrary();
  loadHomeSections(&notifier);
  EXPECT_EQ(notifier.homeBusyCount, 5);
  waitForLoads(notifier);
  EXPECT_EQ(notifier.homeBusyCount, 0);
  EXPECT_EQ(notifier.recentlyAddedAlbums.size(), 3);
}

TEST_F(HomeSectionsTest, TheDailyListStaysForTheDayAndChangesTheNextDay) {
  fillLibrary();
  HomeDataNotifier notifier;
  QDateTime now(QDate(2024, 6, 1), QTime(9, 0));
  // The clock reads the variable by reference, so moving it forward also moves the notifier's day.
  notifier.clock = [&now] { return now; };

  run(loadDailyRecommendation(&notifier));
  const QString firstId = appSettings().dataFetchSettings().suggestionListId;
  EXPECT_TRUE(firstId.startsWith("2024-06-01 "));
  // The list id is the date, a space and nine more characters: 11 + 9 = 20. That extra part lets
  // two lists of the same day have different ids.
  EXPECT_EQ(firstId.size(), QString("2024-06-01 ").size() + 9);
  const QStringList firstList = idsOf(notifier.suggestions);
  EXPECT_EQ(firstList.size(), 4);
  EXPECT_EQ(markedIds(firstId).size(), 4);
  for (const SongEntity& song : notifier.suggestions) {
    EXPECT_LE(song.duration, 420) << "long audio is never suggested";
  }

  // Eight hours after 9:00 it is 17:00 on the same day, so the stored id is still valid and the
  // same songs come back in the same order.
  now = now.addSecs(8 * 3600);
  run(loadDailyRecommendation(&notifier));
  EXPECT_EQ(appSettings().dataFetchSettings().suggestionListId, firstId);
  EXPECT_EQ(idsOf(notifier.suggestions), firstList);

  now = now.addDays(1);
  run(loadDailyRecommendation(&notifier));
  const QString nextId = appSettings().dataFetchSettings().suggestionListId;
  EXPECT_TRUE(nextId.startsWith("2024-06-02 "));
  EXPECT_TRUE(markedIds(firstId).isEmpty()) << "yesterday's marks are cleared";
  // The marks are read ordered by id, so the suggestions are sorted before the two are compared.
  EXPECT_EQ(markedIds(nextId), [&] {
    QStringList ids = idsOf(notifier.suggestions);
    ids.sort();
    return ids;
  }());
  // Exactly four marks in the whole table: the new list's own and none from the day before.
  EXPECT_EQ(markedCount(), 4);

  // The home page's refresh draws a new list on the same day.
  refreshHomeSectionsClosure(&notifier);
  waitForLoads(notifier);
  // A refresh replaces the list id although the day is the same, and the old marks go with it.
  EXPECT_NE(appSettings().dataFetchSettings().suggestionListId, nextId);
  EXPECT_EQ(markedCount(), 4);
}

TEST_F(HomeSectionsTest, ALibraryTooSmallForTheListGivesNoneAndClearsTheMarks) {
  fillLibrary();
  const PageResult<SongEntity> none = run(dailyRecommendation(service, SortType::addTimeDesc, 420, 11, "day-1"));
  EXPECT_TRUE(none.items.isEmpty()) << "ten songs fit the limit, eleven are asked";
  EXPECT_EQ(none.pageSize, 11);
  // Marking comes before the size check: all ten candidates carry the mark even though no list is
  // returned. The next draw removes them.
  EXPECT_EQ(markedIds("day-1").size(), 10);

  // The filter is applied after the draw. Four songs are drawn and marked, none of them matches
  // the keyword, and the returned page is empty.
  const PageResult<SongEntity> four =
      run(dailyRecommendation(service, SortType::addTimeDesc, 420, 4, "day-2", {.filters = {{FilterType::keyword, "x"}}}));
  EXPECT_TRUE(four.items.isEmpty()) << "the filters apply in memory";
  EXPECT_EQ(markedIds("day-2").size(), 4);
  EXPECT_TRUE(markedIds("day-1").isEmpty());

  run(clearRecommendDates());
  EXPECT_EQ(markedCount(), 0);
  // Clearing marks without an open database does nothing and reports no error.
  setAppDatabase(nullptr);
  EXPECT_FALSE(testing::outcomeOf(clearRecommendDates()).failed());
}

TEST_F(HomeSectionsTest, ADirectModeListIsDrawnFromTheServerAndMarkedLocally) {
  const auto scripted = useScripted(MusicServerType::navidrome);
  setDirectMode(true);
  // The scripted server returns the same four songs for every query, so the drawn list is known in
  // advance.
  scripted->onGetSongs = [](const SongQuery& query) {
    PageResult<Song> page{{}, 4, query.page, query.pageSize};
    for (int i = 0; i < 4; ++i) {
      Song song;
      song.id = QStringLiteral("remote-%1").arg(i);
      song.title = song.id.value();
      song.type = "music";
      song.path = "/srv/" + *song.id + ".flac";
      page.items << song;
    }
    return page;
  };
  const PageResult<SongEntity> list = run(dailyRecommendation(service, SortType::nameAsc, 420, 4, "day-remote"));
  // The draw itself is random, but the finished list is put into the requested order.
  EXPECT_EQ(idsOf(list.items), (QStringList{"remote-0", "remote-1", "remote-2", "remote-3"}));
  ASSERT_EQ(scripted->songQueries.size(), 1);
  // The random choice is left to the server: one query with the random flag fetches the whole
  // list.
  EXPECT_TRUE(scripted->songQueries.first().random);
  // The marks go into the local table even in direct mode.
  EXPECT_EQ(markedIds("day-remote").size(), 4);
  EXPECT_EQ(run(findSongById("remote-2"))->folderId, "/srv") << "the server's songs are stored with their folders";
}

}  // namespace
}  // namespace lirafon
