#include "ui/library/song_list_controller.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QWidget>

#include "app/notifiers/app_notifiers.h"
#include "app/notifiers/selection_bar_slot.h"
#include "app/routes/route_changed_event.h"
#include "core/event_bus.h"
#include "core/song_list_refresh_event.h"
#include "library/song_updated_event.h"
#include "scripted_song_source.h"
#include "ui/common/toasts.h"
#include "../common/ui_test_support.h"

namespace lirafon {
namespace {

using testing::ScriptedSongSource;

QStringList rowIds(const SongListController& controller) {
  QStringList ids;
  for (const LibraryItem& item : controller.loader().rows()) {
    ids << selectionKeyOf(item);
  }
  return ids;
}

struct ControllerTest : ::testing::Test {
  ScriptedSongSource source;
  AppNotifiers notifiers;

  void SetUp() override { setAppNotifiers(&notifiers); }
  void TearDown() override { setAppNotifiers(nullptr); }

  std::unique_ptr<SongListController> controllerOf(const QString& type, const QString& id = {}) {
    return std::make_unique<SongListController>(PageInfo{type, "Title", "", id}, PlayMode::all, std::nullopt,
                                                source.load());
  }

  // The controller once its first page (of `count` songs out of `total`) is there.
  std::unique_ptr<SongListController> loadedController(int count, int total) {
    auto controller = controllerOf("all_music");
    EXPECT_TRUE(testing::processUntil([&] { return !source.requests.isEmpty(); }));
    source.answer(0, 0, count, total);
    testing::settle();
    return controller;
  }
};

TEST_F(ControllerTest, TheFirstPageLoadsAfter200MsAndReplacesTheRowsOnlyWhenItsAnswerIsThere) {
  QElapsedTimer clock;
  clock.start();
  auto controller = controllerOf("all_music");
  EXPECT_TRUE(source.requests.isEmpty()) << "nothing is asked at construction";
  ASSERT_TRUE(testing::processUntil([&] { return !source.requests.isEmpty(); }));
  EXPECT_GE(clock.elapsed(), SongListController::kFirstLoadDelayMs - 5);
  EXPECT_TRUE(controller->isLoading());
  EXPECT_EQ(source.requests.at(0).page, 1);
  EXPECT_EQ(source.requests.at(0).pageSize, 50);
  source.answer(0, 0, 50, 120);
  testing::settle();
  EXPECT_FALSE(controller->isLoading());
  EXPECT_EQ(controller->loader().rows().size(), 50);
  EXPECT_EQ(controller->loader().total(), 120);
  EXPECT_TRUE(controller->loader().hasMore());

  controller->loader().request().page = 1;
  controller->loader().loadNextPage();
  EXPECT_EQ(controller->loader().rows().size(), 50) << "the old rows stay while page 1 loads again";
  source.answer(1, 100, 3, 3);
  testing::settle();
  EXPECT_EQ(rowIds(*controller), (QStringList{"s100", "s101", "s102"}));
  EXPECT_FALSE(controller->loader().hasMore());
}

TEST_F(ControllerTest, HasMorePagesFollowsTheTotalOrTheRowsWithoutOne) {
  struct Case {
    int count;
    int total;
    bool hasMore;
  };
  for (const Case& c : {Case{50, 120, true}, Case{50, 50, false}, Case{20, 120, false}, Case{50, -1, true},
                        Case{0, -1, false}, Case{3, 0, false}}) {
    source.endRequests();
    auto controller = loadedController(c.count, c.total);
    EXPECT_EQ(controller->loader().hasMore(), c.hasMore) << c.count << " of " << c.total;
    EXPECT_EQ(controller->loader().total(), c.total > 0 ? c.total : c.count);
  }
}

TEST_F(ControllerTest, APageThatLostUnreadableSongsStillHasMoreAfterIt) {
  auto controller = controllerOf("all_music");
  ASSERT_TRUE(testing::processUntil([&] { return !source.requests.isEmpty(); }));
  source.requests[0].skipped = 2;
  source.answer(0, 0, 48, 120);
  testing::settle();
  EXPECT_EQ(controller->loader().rows().size(), 48);
  EXPECT_TRUE(controller->loader().hasMore()) << "the server sent a full page of 50";
}

TEST_F(ControllerTest, FoldersAskForPagesOf1000AndTypesWithoutALoaderEndEmpty) {
  const std::vector<std::pair<QString, int>> sizes = {{"folder", 1000}, {"all_music", 50}, {"album", 50},
                                                     {"song_list", 50}, {"local_music", 50}};
  for (const auto& [type, size] : sizes) {
    EXPECT_EQ(PagedListLoader::pageSizeFor(type), size) << type.toStdString();
  }
  auto search = std::make_unique<SongListController>(PageInfo{"search", "", "", ""}, PlayMode::all);
  ASSERT_TRUE(testing::processUntil([&] { return !search->loader().hasMore(); }));
  EXPECT_TRUE(search->loader().rows().isEmpty());
  search->loader().setRows({ScriptedSongSource::songNumbered(1)});
  EXPECT_EQ(search->loader().rows().size(), 1) << "rows an owner sets stay";
}

TEST_F(ControllerTest, ARefreshAsksForEveryPageSoFarInOneAndTheNextPageFollowsTheRows) {
  auto controller = loadedController(50, 120);
  appEventBus().fire(SongListRefreshEvent{});
  ASSERT_TRUE(testing::processUntil([&] { return source.requests.size() == 2; }));
  EXPECT_EQ(source.requests.at(1).page, 1);
  EXPECT_EQ(source.requests.at(1).pageSize, 100) << "next page 2 × 50";
  source.answer(1, 0, 100, 120);
  testing::settle();
  EXPECT_EQ(controller->loader().rows().size(), 100);
  controller->loader().loadNextPage();
  EXPECT_EQ(source.requests.at(2).page, 3) << "paging on does not fetch rows it holds again";
  source.answer(2, 100, 20, 120);
  testing::settle();
  EXPECT_EQ(controller->loader().rows().size(), 120);
  EXPECT_FALSE(controller->loader().hasMore());

  appEventBus().fire(SongListRefreshEvent{});
  ASSERT_TRUE(testing::processUntil([&] { return source.requests.size() == 4; }));
  source.answerNothing(3);
  testing::settle();
  EXPECT_EQ(controller->loader().rows().size(), 120) << "a failed reload keeps the rows";
}

TEST_F(ControllerTest, ANewerLoadSupersedesTheOlderWhoseAnswerIsDropped) {
  auto controller = loadedController(50, 500);
  controller->loader().loadNextPage();
  controller->loader().request().keyword = "new";
  controller->loader().request().page = 1;
  controller->loader().loadNextPage();
  ASSERT_EQ(source.requests.size(), 3);
  source.answer(2, 900, 2, 2);
  testing::settle();
  source.answer(1, 50, 50, 500);
  testing::settle();
  EXPECT_EQ(rowIds(*controller), (QStringList{"s900", "s901"})) << "the late page 2 is not appended";
  EXPECT_FALSE(controller->loader().loadInFlight());
}

TEST_F(ControllerTest, ASingleSongUpdateReplacesItsRowAndAListOfSongsChangesNothing) {
  auto controller = loadedController(3, 3);
  SongEntity changed = ScriptedSongSource::songNumbered(1);
  changed.title = "Renamed";
  appEventBus().fire(SongUpdatedEvent{.songs = QList<SongEntity>{changed}});
  testing::settle();
  EXPECT_EQ(std::get<SongEntity>(controller->loader().rows().at(1)).title, "Song 1");
  appEventBus().fire(SongUpdatedEvent{.song = changed});
  testing::settle();
  EXPECT_EQ(std::get<SongEntity>(controller->loader().rows().at(1)).title, "Renamed");
}

TEST_F(ControllerTest, SelectionIsKeptBySongIdAcrossAReloadAndEndsOnNavigation) {
  auto controller = loadedController(5, 5);
  QWidget toolbar;
  controller->toggleSelectionMode(&toolbar);
  EXPECT_EQ(notifiers.get<SelectionBarSlot>().bar(), &toolbar);
  controller->toggleIndex(3);
  controller->toggleIndex(1);
  EXPECT_EQ(controller->selectedIndices(), (QList<int>{3, 1})) << "in the order picked";

  appEventBus().fire(SongListRefreshEvent{});
  ASSERT_TRUE(testing::processUntil([&] { return source.requests.size() == 2; }));
  source.answer(1, -2, 7, 7);
  testing::settle();
  EXPECT_EQ(controller->selectedIndices(), (QList<int>{5, 3})) << "two rows arrived above";
  EXPECT_EQ(controller->selectedSongs().at(0).id, "s3");
  EXPECT_FALSE(controller->isAllSelected());

  controller->toggleSelectAll();
  EXPECT_TRUE(controller->isAllSelected());
  controller->toggleSelectAll();
  EXPECT_EQ(controller->selectedCount(), 0);

  controller->toggleIndex(0);
  appEventBus().fire(RouteChangedEvent{});
  testing::settle();
  EXPECT_FALSE(controller->selectionMode());
  EXPECT_EQ(controller->selectedCount(), 0);
  EXPECT_EQ(notifiers.get<SelectionBarSlot>().bar(), nullptr);
}

}  // namespace
}  // namespace lirafon
