/*
 * Drives the two page states for duplicate songs: the detection page, which groups the songs of an
 * artist, and the detail page, which rates a given list of song ids. Both load when setUp is
 * called, announce the result through the changed signal, and drop songs named by a
 * SongsDeletedEvent on the application's event bus. setUp does not wait for its load, so a test
 * waits for the signal in an event loop or awaits loadGroups itself. After firing an event the
 * tests run processEvents before they look at the state.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

#include "core/event_bus.h"
#include "library/duplicate_page_state.h"
#include "library/playlist_store.h"
#include "library/song_store.h"
#include "library/songs_deleted_event.h"
#include "repository_fixture.h"

namespace lirafon {
namespace {

using DuplicatePageStateTest = RepositoryTest;

// Groups the songs by title, keeping the input for the test to look at.
struct RecordingGrouping {
  // Shared because the page state keeps its own copy of the function: what that copy records must
  // be visible from the test's object.
  std::shared_ptr<QList<QList<SongEntity>>> inputs = std::make_shared<QList<QList<SongEntity>>>();

  DuplicateDetectionPageState::Grouping function() const {
    return [inputs = inputs](QList<SongEntity> songs) -> QCoro::Task<QList<DuplicateGroup>> {
      inputs->append(songs);
      QList<DuplicateGroup> groups;
      for (const SongEntity& song : songs) {
        // Groups stand in the order in which their titles first appear, so the order of the input
        // decides their positions.
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.title == song.title; });
        if (group == groups.end()) {
          groups << DuplicateGroup{song.title, {}, {song}};
        } else {
          group->songs << song;
        }
      }
      co_return groups;
    };
  }
};

TEST_F(DuplicatePageStateTest, TheDetectionPageGroupsEverySongOfTheArtistByRating) {
  QList<SongEntity> library;
  // s0 to s2 are titled "Same", s3 and s4 "Other". s4 belongs to another artist and must not reach
  // the grouping. The rating equals the number, so s3 comes first and "Other" becomes group 0,
  // "Same" group 1.
  for (int i = 0; i < 5; ++i) {
    SongEntity song = makeSong(QStringLiteral("s%1").arg(i), i < 3 ? "Same" : "Other");
    song.artistIds = {i == 4 ? "ar-2" : "ar-1"};
    song.rating = i;
    library << song;
  }
  run(saveSongs(library));
  RecordingGrouping grouping;
  DuplicateDetectionPageState state("ar-1", grouping.function());
  int redraws = 0;
  QObject::connect(&state, &DuplicatePageState::changed, [&redraws] { ++redraws; });
  QList<QList<int>> changedGroups;
  QObject::connect(&state, &DuplicateDetectionPageState::groupsChanged,
                   [&changedGroups](const QList<int>& positions) { changedGroups << positions; });

  // Connected before setUp so that the signal cannot be missed. If it came during setUp, exec
  // would wait for a second one that never comes, hence the check of redraws.
  QEventLoop loaded;
  QObject::connect(&state, &DuplicatePageState::changed, &loaded, &QEventLoop::quit);
  state.setUp();
  // A database answer that is ready at once lets the whole load end inside setUp.
  if (redraws == 0) {
    loaded.exec();
  }
  ASSERT_EQ(grouping.inputs->size(), 1);
  EXPECT_EQ(idsOf(grouping.inputs->first()), (QStringList{"s3", "s2", "s1", "s0"})) << "highest rating first";
  ASSERT_EQ(state.groups().size(), 2);
  EXPECT_EQ(redraws, 1);

  // Deleted songs leave their groups without a new query; the groups stay, and only the groups
  // that lost songs are named for a redraw.
  appEventBus().fire(SongsDeletedEvent{{"s3", "s1"}});
  QCoreApplication::processEvents();
  EXPECT_EQ(grouping.inputs->size(), 1);
  ASSERT_EQ(state.groups().size(), 2);
  EXPECT_TRUE(state.groups().at(0).songs.isEmpty());
  EXPECT_EQ(idsOf(state.groups().at(1).songs), (QStringList{"s2", "s0"}));
  // Only s0 is in a group here, giving {1}; the event after it touches no group and gives no
  // signal at all.
  appEventBus().fire(SongsDeletedEvent{{"s0", "s4"}});
  appEventBus().fire(SongsDeletedEvent{{"s4", "unknown"}});
  QCoreApplication::processEvents();
  EXPECT_EQ(changedGroups, (QList<QList<int>>{{0, 1}, {1}})) << "a deletion of songs in no group redraws nothing";
  EXPECT_EQ(redraws, 1) << "a deletion does not redraw the whole list";

  // A closed page hears nothing and is not redrawn, but a load under way still stores.
  state.close();
  appEventBus().fire(SongsDeletedEvent{{"s2"}});
  QCoreApplication::processEvents();
  EXPECT_EQ(idsOf(state.groups().at(1).songs), (QStringList{"s2"}));
  // The events only announced deletions and removed no rows, so a new load finds s2, s1 and s0
  // again. The closed page stores them, but neither signal is sent.
  run(state.loadGroups());
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(changedGroups.size(), 2);
  EXPECT_EQ(state.groups().at(1).songs.size(), 3);
}

TEST_F(DuplicatePageStateTest, WithoutAServerNothingIsAskedAndNoGroupsShow) {
  // An answer is prepared so that the count of requests, not a failed request, shows whether the
  // server was asked.
  server.answer("search2", "<searchResult2/>");
  setDirectMode(true);
  ServerManager::instance().attachRegistry(emptyRegistry());
  RecordingGrouping grouping;
  DuplicateDetectionPageState state("ar-1", grouping.function());
  run(state.loadGroups());
  // The grouping still runs without a server, on an empty list.
  EXPECT_TRUE(grouping.inputs->first().isEmpty());
  EXPECT_TRUE(state.groups().isEmpty());
  EXPECT_EQ(server.requests().size(), 0);

  // A missing artist is an error for whoever awaits loadGroups, while setUp returns normally and
  // leaves the error in the log.
  DuplicateDetectionPageState withoutArtist(std::nullopt, grouping.function());
  EXPECT_TRUE(testing::outcomeOf(withoutArtist.loadGroups()).failed());
  withoutArtist.setUp();
  EXPECT_TRUE(log.text().contains("loadGroups error: ")) << "the load nobody awaits logs its failure";
}

TEST_F(DuplicatePageStateTest, TheDetailPageDropsTheCandidatesOfDeletedSongs) {
  int loads = 0;
  // The loader passed in replaces the database load and finishes inside setUp. Its counter shows
  // that the deletion below removes a candidate without loading again.
  DuplicateDetailPageState state(QStringList{"a", "b"}, [&loads](QPointer<DuplicateDetailPageState> page) -> QCoro::Task<void> {
    ++loads;
    page->showCandidates({{.id = "a", .reasons = {RateReason::loved}}, {.id = "b"}});
    co_return;
  });
  state.setUp();
  EXPECT_EQ(loads, 1);
  appEventBus().fire(SongsDeletedEvent{{"a"}});
  QCoreApplication::processEvents();
  ASSERT_EQ(state.candidates().size(), 1);
  EXPECT_EQ(state.candidates().first().id, "b");
  EXPECT_EQ(loads, 1);
}

TEST_F(DuplicatePageStateTest, TheDetailPageRatesTheStoredSongsOfItsIds) {
  QList<SongEntity> library;
  for (int i = 0; i < 4; ++i) {
    SongEntity song = makeSong(QStringLiteral("s%1").arg(i), "Same");
    song.createTime = QDateTime(QDate(2024, 1, 1 + i), QTime(9, 0), Qt::UTC);
    song.bitRate = i == 1 ? 320 : 128;
    library << song;
  }
  // The album name equal to the title earns s2 two points, and being in playlists one more, for 3
  // in all. s0 gets the same single point for one playlist as s2 for two, so the number of
  // playlists does not add up.
  library[2].album = "Same";
  run(saveSongs(library));
  run(savePlaylistSongRelations({{"p1", "One", "s2", "Same", 0, "0"}, {"p2", "Two", "s2", "Same", 0, "0"},
                                 {"p2", "Two", "s0", "Same", 1, "1"}}));

  DuplicateDetailPageState state(QStringList{"s0", "s1", "s2", "missing"});
  QEventLoop loaded;
  QObject::connect(&state, &DuplicatePageState::changed, &loaded, &QEventLoop::quit);
  state.setUp();
  // Waits only if the load has not already ended inside setUp, as the signal would then be past.
  if (state.candidates().isEmpty()) {
    loaded.exec();
  }
  ASSERT_EQ(state.candidates().size(), 3) << "an id the library does not hold gives no candidate";
  EXPECT_EQ(state.candidates().at(0).id, "s2") << "same album name (2) and two playlists (1)";
  EXPECT_EQ(state.candidates().at(0).playlistCount, 2);
  EXPECT_EQ(state.candidates().at(1).id, "s1") << "the one highest bit rate (2)";
  EXPECT_EQ(state.candidates().at(2).id, "s0") << "one playlist (1)";

  // Without ids the rating ends normally with no candidates, unlike the detection page without an
  // artist, which fails.
  DuplicateDetailPageState withoutIds(std::nullopt);
  run(DuplicateCandidate::rateReasons(&withoutIds));
  EXPECT_TRUE(withoutIds.candidates().isEmpty());

  // Comes last, since the loads above need the database.
  setAppDatabase(nullptr);
  DuplicateDetailPageState failing(QStringList{"s0"});
  failing.setUp();
  QCoreApplication::processEvents();
  EXPECT_TRUE(log.text().contains("rateReasons error: ")) << "the load nobody awaits logs its failure";
  EXPECT_TRUE(failing.candidates().isEmpty());
}

}  // namespace
}  // namespace lirafon
