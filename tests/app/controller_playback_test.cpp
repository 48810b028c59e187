#include "app/window/controller_playback.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <memory>

#include "core/event_bus.h"
#include "playback/playback_controller.h"
#include "playback/volume_changed_event.h"
#include "support/fake_player.h"

namespace lirafon {
namespace {

AudioInfo song(const QString& id) {
  AudioInfo entry;
  entry.id = id;
  entry.title = "Title " + id;
  entry.artist = "Artist " + id;
  entry.starred = id == "b";
  return entry;
}

// The shell's commands reach the playback controller and its current player, and the shell
// hears the controller's queue and the player's state.
class ControllerPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controller_ = std::make_shared<PlaybackController>();
    player_ = std::make_shared<testing::FakePlayer>(*controller_);
    playback_ = std::make_unique<ControllerPlayback>(*controller_);
  }
  void TearDown() override { setFavouriteToggle({}); }

  void startQueue() {
    controller_->setQueue(PlayQueue({song("a"), song("b"), song("c")}, 1, {}, "all_music", PlayMode::all));
    controller_->addPlayer(PlayerType::local, player_);
    controller_->setPlayersReady();
  }

  std::shared_ptr<PlaybackController> controller_;
  std::shared_ptr<testing::FakePlayer> player_;
  std::unique_ptr<ControllerPlayback> playback_;
};

TEST_F(ControllerPlaybackTest, BeforeThePlayersNothingPlaysAndNothingToggles) {
  EXPECT_FALSE(playback_->hasPlayer());
  EXPECT_FALSE(playback_->isPlaying());
  EXPECT_EQ(playback_->playingSong(), std::nullopt);
  EXPECT_EQ(playback_->playMode(), PlayMode::all) << "no queue";
  playback_->togglePlayPause();
  EXPECT_TRUE(player_->calls.isEmpty());
}

TEST_F(ControllerPlaybackTest, TheCurrentPlayerTogglesAndTheStateIsHeard) {
  startQueue();
  QSignalSpy state(playback_.get(), &ShellPlayback::stateChanged);
  ASSERT_TRUE(playback_->hasPlayer());
  EXPECT_EQ(playback_->playingSong(), (PlayingSong{"b", "Title b", "Artist b", true}));

  playback_->togglePlayPause();
  EXPECT_EQ(player_->calls, QStringList({"togglePlayPause"}));
  EXPECT_TRUE(playback_->isPlaying());
  EXPECT_EQ(state.count(), 1) << "the player's playing event";
  playback_->togglePlayPause();
  EXPECT_FALSE(playback_->isPlaying());
  EXPECT_EQ(state.count(), 2);
}

TEST_F(ControllerPlaybackTest, APlayModeGoesToTheQueueAndTheMenuHearsIt) {
  startQueue();
  QSignalSpy queue(playback_.get(), &ShellPlayback::queueChanged);

  playback_->setPlayMode(PlayMode::shuffle);
  EXPECT_EQ(playback_->playMode(), PlayMode::shuffle);
  EXPECT_EQ(controller_->queue()->playMode, PlayMode::shuffle);
  EXPECT_EQ(queue.count(), 1);
  EXPECT_EQ(controller_->orderedQueueItems().first().id, "b") << "the playing song leads the shuffled order";

  playback_->setPlayMode(PlayMode::shuffle);
  EXPECT_EQ(queue.count(), 1) << "the current mode again changes nothing";
}

TEST_F(ControllerPlaybackTest, VolumeAndFavouriteReachTheirListeners) {
  int volumeChanges = 0;
  QObject context;
  appEventBus().subscribe<VolumeChangedEvent>(&context, [&volumeChanges](const VolumeChangedEvent&) { ++volumeChanges; });
  playback_->applyVolume();
  QCoreApplication::processEvents();
  EXPECT_EQ(volumeChanges, 1);

  playback_->toggleFavouriteOfCurrentSong();
  int toggles = 0;
  setFavouriteToggle([&toggles] { ++toggles; });
  playback_->toggleFavouriteOfCurrentSong();
  EXPECT_EQ(toggles, 1);
}

}  // namespace
}  // namespace lirafon
