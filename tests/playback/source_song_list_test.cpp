#include <gtest/gtest.h>

#include "core/settings/app_settings.h"
#include "core/settings/sort_type_settings.h"
#include "library/song_source.h"
#include "playback/playback_starter.h"
#include "playback/source_song_list.h"
#include "playback_fixture.h"

namespace lirafon::testing {
namespace {

class SourceSongListTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    useRecordingService();
    appSettings().sortTypeSettings().allSongSortType = SortType::nameAsc;
    QList<SongEntity> songs;
    for (int i = 0; i < 800; ++i) {
      songs << librarySong(QStringLiteral("s%1").arg(i), QStringLiteral("Title %1").arg(i, 3, 10, QChar('0')));
    }
    storeSongs(songs);
    makePlayersReady();
  }

  // The list's first page as a screen loads it.
  std::shared_ptr<SourceSongList> firstPageOf(const QString& type) {
    auto loader = std::make_shared<SongSourceLoader>();
    loader->source = PageInfo{type, QStringLiteral("All"), QString(), QString()};
    loader->pageSize = 100;
    const std::optional<PageResult<LibraryItem>> page = *outcomeOf(loadSongSourcePage(loader)).value;
    QList<SongEntity> songs;
    for (const LibraryItem& item : page->items) {
      songs << std::get<SongEntity>(item);
    }
    auto list = std::make_shared<SourceSongList>(loader, PlayMode::all);
    list->setLoadedSongs(songs, true);
    return list;
  }
};

TEST_F(SourceSongListTest, PlayingAPartlyLoadedListQueuesTheFirst500OfItsSource) {
  PlaybackStarter starter(*controller_, {}, clock_);
  const auto list = firstPageOf(QStringLiteral("all_music"));
  outcomeOf(starter.playSongList(list, 40));
  ASSERT_TRUE(controller_->queue());
  EXPECT_EQ(controller_->queue()->id, "all_music");
  EXPECT_EQ(controller_->queue()->songs.size(), 500);
  EXPECT_EQ(controller_->currentQueueSong()->title, "Title 040");
  EXPECT_EQ(controller_->queue()->songs.first().title, "Title 040") << "rotated to the chosen song";
  EXPECT_EQ(list->loadedSongs().size(), 500) << "the list now holds what was loaded";
  EXPECT_EQ(list->loader()->page, 6);
  settle();
}

}  // namespace
}  // namespace lirafon::testing
