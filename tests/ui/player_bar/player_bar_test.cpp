#include <gtest/gtest.h>

#include <QToolButton>

#include "app/notifiers/now_playing_visibility.h"
#include "app/notifiers/selection_bar_slot.h"
#include "screen_playback_fixture.h"
#include "ui/common/ui_test_support.h"
#include "ui/player_bar/player_bar_model.h"
#include "ui/player_bar/player_control_bar.h"

namespace lirafon::testing {
namespace {

using std::chrono::seconds;

class PlayerBarTest : public ScreenPlaybackTest {
 protected:
  void SetUp() override {
    ScreenPlaybackTest::SetUp();
    hideNowPlaying();
    hooks.setFavourite = [this](const QString& id, bool favourite) {
      favourites << id + (favourite ? QStringLiteral(" on") : QStringLiteral(" off"));
    };
    hooks.openQueuePanel = [this] { ++queuePanelOpenings; };
    hooks.openArtistPage = [this](const QString& songId) { pushed << "artist of " + songId; };
    hooks.push = [this](const QString& location) { pushed << location; };
    hooks.pushNamed = [this](const QString& name, const RouteParameters& query) {
      pushed << name + QStringLiteral(" ") + query.value(QStringLiteral("type")) + QStringLiteral(" ") +
                    query.value(QStringLiteral("pageSubTitle"));
    };
    hooks.later = [this](std::chrono::milliseconds delay, std::function<void()> action) {
      delays << delay;
      later.append(std::move(action));
    };
    hooks.sleepTimerEnd = [this] { return sleepEnd; };
    hooks.now = [this] { return clock_.now(); };
  }
  void TearDown() override {
    hideNowPlaying();
    ScreenPlaybackTest::TearDown();
  }

  std::unique_ptr<PlayerBarModel> model(bool atWindowBottom = true) {
    return std::make_unique<PlayerBarModel>(*playback_, atWindowBottom, hooks);
  }
  void publishItem(const std::optional<AudioInfo>& item) {
    controller_->playerEvents().publish(AudioInfoEvent{item});
  }

  PlayerBarModel::Hooks hooks;
  QStringList favourites;
  int queuePanelOpenings = 0;
  QStringList pushed;
  QList<std::chrono::milliseconds> delays;
  QList<std::function<void()>> later;
  std::optional<QDateTime> sleepEnd;
};

TEST_F(PlayerBarTest, TitleAndItsFallbacks) {
  auto bar = model();
  EXPECT_EQ(bar->titleText(), "Lirafon");
  EXPECT_EQ(bar->subtitleText(), "");
  EXPECT_EQ(bar->restingLines(), (BarLines{"Lirafon", "Connect your music"}));
  {
    const LanguageScope chinese(QLocale::Chinese);
    EXPECT_EQ(bar->restingLines().plain, "连接你的音乐");
  }
  publishItem(queueSong("s1"));
  EXPECT_EQ(bar->titleText(), "Title s1");
  EXPECT_EQ(bar->subtitleText(), "Artist - Album s1");
  EXPECT_EQ(bar->restingLines(), (BarLines{"Title s1", "Artist - Album s1"}));
  publishItem(queueSong("s2", "  "));
  EXPECT_EQ(bar->restingLines().plain, "Album s2");
  publishItem(std::nullopt);
  EXPECT_EQ(bar->titleText(), "Lirafon");
}

TEST_F(PlayerBarTest, RestingLinesShowTheCurrentLyricLine) {
  auto bar = model();
  publishItem(queueSong("s1"));
  controller_->playerEvents().publish(LyricLineEvent{LyricLine{2, "s1", "before", "now", "", "after"}});
  EXPECT_EQ(bar->restingLines(), (BarLines{"now", "after"}));
  controller_->playerEvents().publish(LyricLineEvent{LyricLine{3, "s1", "before", "last", "", ""}});
  EXPECT_EQ(bar->restingLines(), (BarLines{"last", "before"}));
  controller_->playerEvents().publish(LyricLineEvent{LyricLine{}});
  EXPECT_EQ(bar->restingLines().bold, "Title s1");
}

TEST_F(PlayerBarTest, TimeTextKeepsMinutesUnwrappedAndAddsTheSleepTimerRemainder) {
  struct Case {
    qint64 position;
    qint64 duration;
    std::optional<qint64> sleepSeconds;
    QString text;
  };
  const QList<Case> cases = {
      {187, 285, std::nullopt, "03:07 / 04:45"},
      {3725, 3900, std::nullopt, "62:05 / 65:00"},
      {0, 0, std::nullopt, "00:00 / 00:00"},
      {4502, 6000, std::nullopt, "75:02 / 100:00"},
      {10, 200, 90, "00:10 / 03:20 (Remaining 1 minutes)"},
      {10, 200, 30, "00:10 / 03:20 (About to stop)"},
  };
  makePlayersReady();
  auto bar = model();
  for (const Case& c : cases) {
    sleepEnd = c.sleepSeconds ? std::optional(clock_.now().addSecs(*c.sleepSeconds)) : std::nullopt;
    player_->reportDuration(seconds(c.duration));
    player_->reportPosition(seconds(c.position));
    EXPECT_EQ(bar->timeText(), c.text) << c.position;
  }
  const LanguageScope chinese(QLocale::Chinese);
  sleepEnd = clock_.now().addSecs(150);
  EXPECT_EQ(bar->timeText(), "00:10 / 03:20 (还剩 2 分钟)");
}

TEST_F(PlayerBarTest, PlayModeIconFollowsTheQueueAndTheButtonCyclesIt) {
  EXPECT_EQ(playModeIcon(PlayMode::all), AppIcon::repeat);
  EXPECT_EQ(playModeIcon(PlayMode::shuffle), AppIcon::shuffle);
  EXPECT_EQ(playModeIcon(PlayMode::one), AppIcon::repeatOne);
  auto bar = model();
  bar->cyclePlayMode();
  EXPECT_EQ(bar->playMode(), PlayMode::all) << "no queue, nothing to change";
  useQueue(3, 0);
  int changes = 0;
  QObject::connect(bar.get(), &PlayerBarModel::playModeChanged, [&] { ++changes; });
  bar->cyclePlayMode();
  EXPECT_EQ(bar->playMode(), PlayMode::shuffle);
  bar->cyclePlayMode();
  bar->cyclePlayMode();
  EXPECT_EQ(bar->playMode(), PlayMode::all);
  EXPECT_EQ(changes, 3);
}

TEST_F(PlayerBarTest, HeartFlipsTheFavouriteOfTheShownSong) {
  auto bar = model();
  bar->toggleFavourite();
  EXPECT_TRUE(favourites.isEmpty());
  AudioInfo starred = queueSong("s1");
  starred.starred = true;
  publishItem(starred);
  EXPECT_TRUE(bar->starred());
  bar->toggleFavourite();
  publishItem(queueSong("s2"));
  bar->toggleFavourite();
  EXPECT_EQ(favourites, QStringList({"s1 off", "s2 on"}));
}

TEST_F(PlayerBarTest, QueueButtonOpensThePanelOnlyForAQueueWithSongs) {
  auto bar = model();
  bar->openQueue();
  EXPECT_EQ(queuePanelOpenings, 0);
  useQueue(2, 0);
  bar->openQueue();
  EXPECT_EQ(queuePanelOpenings, 1);
}

TEST_F(PlayerBarTest, TitleTapOpensNowPlayingOrClosesItAndShowsTheSongDetails) {
  makePlayersReady();
  useQueue(3, 1);
  auto bar = model();
  bar->onTitleTap();
  EXPECT_TRUE(nowPlayingVisible().value());
  EXPECT_TRUE(later.isEmpty());
  bar->onTitleTap();
  EXPECT_FALSE(nowPlayingVisible().value());
  ASSERT_EQ(later.size(), 1);
  EXPECT_EQ(delays[0], std::chrono::milliseconds(200));
  EXPECT_TRUE(pushed.isEmpty());
  later[0]();
  EXPECT_EQ(pushed, QStringList({"/song_info?id=s1"}));
}

TEST_F(PlayerBarTest, ArtistsAndAlbumOfTheCurrentSongAreLinks) {
  makePlayersReady();
  useQueue(2, 0);
  auto bar = model();
  showNowPlaying();
  bar->openAlbumOfCurrentSong();
  EXPECT_EQ(pushed, QStringList({"songs album year: Unknown"}));
  EXPECT_FALSE(nowPlayingVisible().value());
  bar->openArtistOfCurrentSong();
  EXPECT_EQ(pushed.last(), "artist of s0");
}

TEST_F(PlayerBarTest, SeekingGoesToThePlayerAtTheFractionOfTheDuration) {
  auto bar = model();
  bar->seekToFraction(0.5);
  makePlayersReady();
  player_->reportDuration(seconds(200));
  bar->seekToFraction(0.25);
  EXPECT_EQ(player_->calls, QStringList({"seekTo 50"}));
}

// Position events come several times a second: a hidden bar leaves its widgets alone and a
// shown one catches up at once.
TEST_F(PlayerBarTest, HiddenBarDrawsNothingAndCatchesUpWhenShown) {
  makePlayersReady();
  SelectionBarSlot slot;
  PlayerControlBar bar(model().release(), &slot);
  bar.resize(900, bar.height());
  bar.show();
  player_->reportDuration(seconds(100));
  player_->reportPosition(seconds(5));
  EXPECT_EQ(bar.shownTime(), "00:05 / 01:40");
  bar.hide();
  const int skippedBefore = bar.repaintsWhileHidden();
  for (int second = 6; second < 30; ++second) {
    player_->reportPosition(seconds(second));
  }
  EXPECT_EQ(bar.shownTime(), "00:05 / 01:40");
  EXPECT_GT(bar.repaintsWhileHidden(), skippedBefore);
  bar.show();
  EXPECT_EQ(bar.shownTime(), "00:29 / 01:40");
}

TEST_F(PlayerBarTest, WindowBottomBarShowsTheTitleColumnOnlyWhileHovered) {
  SelectionBarSlot slot;
  PlayerControlBar bar(model().release(), &slot);
  bar.resize(900, bar.height());
  bar.show();
  publishItem(queueSong("s1"));
  EXPECT_FALSE(bar.hovered());
  EXPECT_EQ(bar.shownRestingLine(), "Title s1\nArtist - Album s1");
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(bar.titleArea(), &enter);
  EXPECT_TRUE(bar.hovered());
  EXPECT_EQ(bar.shownTitle(), "Title s1");
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(bar.titleArea(), &leave);
  EXPECT_FALSE(bar.hovered());
}

TEST_F(PlayerBarTest, SelectionToolbarTakesThePlaceOfTheControls) {
  SelectionBarSlot slot;
  PlayerControlBar bar(model().release(), &slot);
  bar.resize(900, bar.height());
  bar.show();
  auto* toolbar = new QWidget();
  slot.setBar(toolbar);
  EXPECT_TRUE(toolbar->isVisibleTo(&bar));
  EXPECT_FALSE(bar.queueButton()->isVisibleTo(&bar));
  slot.setBar(nullptr);
  EXPECT_TRUE(bar.queueButton()->isVisibleTo(&bar));
  delete toolbar;
}

TEST_F(PlayerBarTest, QueueButtonOfTheBarOpensThePanel) {
  useQueue(2, 0);
  SelectionBarSlot slot;
  PlayerControlBar bar(model().release(), &slot);
  bar.show();
  bar.queueButton()->click();
  EXPECT_EQ(queuePanelOpenings, 1);
}

TEST_F(PlayerBarTest, OverlayBarTogglesThePlayerOnlyOnceThereIsOne) {
  PlayerControlBar bar(model(false).release(), nullptr);
  bar.resize(900, bar.height());
  bar.show();
  publishItem(queueSong("s1"));
  EXPECT_EQ(bar.shownTitle(), "Title s1");
  EXPECT_EQ(bar.shownRestingLine(), "") << "the overlay bar has no resting lines";
  bar.playButton()->click();
  EXPECT_TRUE(player_->calls.isEmpty());
  makePlayersReady();
  bar.playButton()->click();
  EXPECT_EQ(player_->calls, QStringList({"togglePlayPause"}));
  EXPECT_TRUE(bar.model().playing());
}

}  // namespace
}  // namespace lirafon::testing
