#include <gtest/gtest.h>

#include <QTimer>

#include "core/preferences_store.h"
#include "core/settings/app_settings.h"
#include "library/library_database.h"
#include "library/song_store.h"
#include "library/sql_values.h"
#include "playback/playback_state_saver.h"
#include "playback/playback_store.h"
#include "playback_fixture.h"

namespace lirafon::testing {
namespace {

class PlaybackStateSaverTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    makePlayersReady();
    saver_ = std::make_unique<PlaybackStateSaver>(*controller_, clock_);
  }
  void TearDown() override {
    settle();
    saver_.reset();
    PlaybackTest::TearDown();
  }

  // Songs in the library, each with a local_song row, queued from `current`.
  void queueSongs(int count, int current, const QString& id = QStringLiteral("all_music")) {
    const QList<SongEntity> songs = librarySongs(count);
    QStringList ids;
    for (const SongEntity& song : songs) {
      ids << *song.id;
    }
    QCoro::waitFor(ensureLocalSongRows(ids));
    controller_->setQueue(PlayQueue(audioInfosOf(songs), current, {}, id, PlayMode::all));
  }

  // local_song _id → last_queue_order, for the rows that have one.
  QMap<QString, qint64> storedOrder() {
    return QCoro::waitFor(appDatabase()->run([](SQLite::Database& c) {
      QMap<QString, qint64> order;
      for (const QVariantMap& row :
           queryRows(c, "SELECT _id, last_queue_order FROM local_song WHERE last_queue_order IS NOT NULL")) {
        order.insert(row.value("_id").toString(), row.value("last_queue_order").toLongLong());
      }
      return order;
    }));
  }

  std::unique_ptr<PlaybackStateSaver> saver_;
};

TEST_F(PlaybackStateSaverTest, TheSaveKeepsOrderPositionAndQueue) {
  queueSongs(3, 1);
  player_->reportPosition(std::chrono::microseconds(95'500'900));
  outcomeOf(saver_->savePlaybackState());
  EXPECT_EQ(storedOrder(), (QMap<QString, qint64>{{"s0", 0}, {"s1", 1}, {"s2", 2}}));
  const auto stored = nlohmann::ordered_json::parse(preferencesStore().text("last_playlist")->toStdString());
  EXPECT_EQ(stored["id"], "all_music");
  EXPECT_EQ(stored["position"], 95500);
  EXPECT_EQ(stored["currentIndex"], 1);
  EXPECT_EQ(appSettings().lastPlaylist()->position, 95500);

  QCoro::waitFor(saveQueueOrder({"s2", "s0", "not-a-row"}));
  EXPECT_EQ(storedOrder(), (QMap<QString, qint64>{{"s2", 0}, {"s0", 1}}));

  queueSongs(2001, 0);
  outcomeOf(saver_->savePlaybackState());
  EXPECT_TRUE(storedOrder().isEmpty()) << "too long a queue keeps no order at all";
}

// Right after a song ended and the queue moved on, the player may still hold the song before,
// at its end: the next one is saved as current, from its start.
TEST_F(PlaybackStateSaverTest, APositionOfTheSongBeforeIsNotSavedWithTheNextOne) {
  queueSongs(3, 1);
  player_->reportPosition(std::chrono::seconds(199));
  player_->holdingCurrentSong = false;
  outcomeOf(saver_->savePlaybackState());
  EXPECT_EQ(appSettings().lastPlaylist()->currentIndex, 1);
  EXPECT_EQ(appSettings().lastPlaylist()->position, 0);
}

// Quitting within the debounce of the last change (a song moved on, paused at once, Ctrl+Q)
// still stores where playback stands, also while an earlier save is under way.
TEST_F(PlaybackStateSaverTest, QuittingSavesWhatTheDebounceStillHeld) {
  for (const bool earlierSaveRuns : {false, true}) {
    SCOPED_TRACE(earlierSaveRuns ? "an earlier save runs" : "only a request waits");
    queueSongs(3, 0);
    outcomeOf(saver_->savePlaybackState());
    std::optional<LibraryHold> hold;
    if (earlierSaveRuns) {
      hold.emplace();
      saver_->savePlaybackState();
    }
    controller_->editableQueue()->currentIndex = 1;
    player_->reportPosition(std::chrono::seconds(2));
    player_->setPlaying(!player_->isPlaying());
    ASSERT_TRUE(saver_->savePending());
    if (hold) {
      QTimer::singleShot(50, [&hold] { hold->release(); });
    }
    saver_->saveBeforeQuit();
    EXPECT_FALSE(saver_->savePending());
    EXPECT_FALSE(saver_->saving());
    const auto stored = nlohmann::ordered_json::parse(preferencesStore().text("last_playlist")->toStdString());
    EXPECT_EQ(stored["currentIndex"], 1);
    EXPECT_EQ(stored["position"], 2000);
  }
}

TEST_F(PlaybackStateSaverTest, SavesNeverOverlapAndTheLastRequestIsKept) {
  queueSongs(3, 0, "first");
  LibraryHold hold;
  auto running = saver_->savePlaybackState();
  EXPECT_TRUE(saver_->saving());
  // Without running the event loop, which would let the first save go on.
  controller_->setQueue(PlayQueue(audioInfosOf(librarySongs(2)), 1, {}, "second", PlayMode::all));
  auto again = saver_->savePlaybackState();
  auto andAgain = saver_->savePlaybackState();
  EXPECT_TRUE(again.isReady()) << "a request during a save joins it";
  EXPECT_TRUE(andAgain.isReady());
  hold.release();
  outcomeOf(std::move(running));
  EXPECT_FALSE(saver_->saving());
  EXPECT_EQ(appSettings().lastPlaylist()->id, "second");
  EXPECT_EQ(storedOrder(), (QMap<QString, qint64>{{"s0", 0}, {"s1", 1}}));
}

TEST_F(PlaybackStateSaverTest, EveryChangeOfThePlayingFlagSavesOneSecondLater) {
  queueSongs(2, 0);
  player_->setPlaying(true);
  player_->setPlaying(false);
  EXPECT_TRUE(saver_->savePending());
  clock_.advance(std::chrono::milliseconds(999));
  EXPECT_FALSE(appSettings().lastPlaylist());
  clock_.advance(std::chrono::milliseconds(1));
  settle();
  EXPECT_EQ(appSettings().lastPlaylist()->id, "all_music");
}

}  // namespace
}  // namespace lirafon::testing
