#include <gtest/gtest.h>

#include "core/event_bus.h"
#include "core/settings/app_settings.h"
#include "core/settings/play_mode_settings.h"
#include "core/settings/player_settings.h"
#include "playback/sleep_timer.h"
#include "playback/sleep_timer_changed_event.h"
#include "playback_fixture.h"

namespace lirafon::testing {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

class SleepTimerTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    makePlayersReady();
    controller_->republishAudioInfo();
    storeSongs(librarySongs(3));
    controller_->setQueue(PlayQueue(audioInfosOf(librarySongs(3)), 0, {}, "q", PlayMode::all));
    timer_ = std::make_unique<SleepTimer>(*controller_, clock_);
    appEventBus().subscribe<SleepTimerChangedEvent>(&listener_, [this](const SleepTimerChangedEvent&) {
      announcedAt << static_cast<int>(start_.secsTo(clock_.now()));
    });
  }
  // Moves on second by second, delivering the events of each.
  void runFor(seconds duration) {
    for (qint64 i = 0; i < duration.count(); ++i) {
      clock_.advance(seconds(1));
      QCoreApplication::processEvents();
    }
  }

  std::unique_ptr<SleepTimer> timer_;
  QDateTime start_ = clock_.now();
  QList<int> announcedAt;
};

TEST_F(SleepTimerTest, AnnouncesEveryTwentySecondsThenEverySecondOfTheLastMinute) {
  timer_->start(minutes(15));
  QCoreApplication::processEvents();
  runFor(seconds(905));
  QList<int> expected{0};
  for (int at = 1; at <= 840; ++at) {
    const int left = 900 - at;
    // Every 20 s, and as the whole minutes left turn (a view that draws only then keeps up).
    if (left % 20 == 0 || left % 60 == 59) {
      expected << at;
    }
  }
  for (int at = 841; at <= 900; ++at) {
    expected << at;
  }
  expected << 901 << 901;  // cancelled, then playback stopped
  EXPECT_EQ(announcedAt, expected);
  EXPECT_FALSE(timer_->endTime());
  EXPECT_FALSE(timer_->counting());
  EXPECT_EQ(clock_.activeTimers(), 0u);
}

TEST_F(SleepTimerTest, StopsAtOnceWhenNotWaitingForTheSongEnd) {
  outcomeOf(player_->play());
  timer_->start(minutes(1));
  runFor(seconds(61));
  EXPECT_EQ(player_->calls, (QStringList{"play", "pause"}));
  EXPECT_TRUE(logText().contains(QStringLiteral("到达预设定时停止时间")));
  EXPECT_TRUE(logText().contains(QStringLiteral("自动停止播放")));

  appSettings().playerSettings().stopWhenSongFinished = true;
  timer_->start(minutes(1));
  runFor(seconds(61));
  EXPECT_EQ(player_->calls.last(), "pause") << "paused already: stopped at once";
  EXPECT_FALSE(timer_->waitForSongEnd());
}

TEST_F(SleepTimerTest, WithStopAtSongEndTheNextSongStaysPaused) {
  appSettings().playerSettings().stopWhenSongFinished = true;
  outcomeOf(player_->play());
  timer_->start(minutes(1));
  runFor(seconds(61));
  EXPECT_TRUE(timer_->waitForSongEnd());
  EXPECT_FALSE(timer_->endTime()) << "waiting counts as not counting";
  outcomeOf(controller_->loadNowPlaying());
  EXPECT_TRUE(player_->isPlaying()) << "the same song published again goes on";

  outcomeOf(player_->completeSong());
  EXPECT_EQ(controller_->currentQueueSong()->id, "s1");
  EXPECT_FALSE(player_->isPlaying());
  EXPECT_FALSE(timer_->waitForSongEnd());
  EXPECT_EQ(player_->calls.mid(1),
            (QStringList{"loop ends after this pass", "stop", "pause", "loop holds", "fadeVolume out"}))
      << "the automatic start of the next song does not follow";
}

// The end of the song's pass stops playback whatever follows it: another song, the same song
// again (single loop, or a queue of one with loop playback), or nothing.
TEST_F(SleepTimerTest, StopAtSongEndEndsTheCurrentPassInEveryPlayMode) {
  struct Case {
    const char* name;
    PlayMode mode;
    int songs;
    QList<int> order;
    int current;
    bool loop;
    QString currentAfter;
    bool rewound;
  };
  const QList<Case> cases = {
      {"sequential", PlayMode::all, 3, {}, 0, true, "s1", false},
      {"shuffle", PlayMode::shuffle, 3, {2, 0, 1}, 0, true, "s0", false},
      {"single loop", PlayMode::one, 3, {}, 1, true, "s1", true},
      {"one song with loop playback", PlayMode::all, 1, {}, 0, true, "s0", true},
      {"last song without loop playback", PlayMode::all, 3, {}, 2, false, "s2", true},
  };
  appSettings().playerSettings().stopWhenSongFinished = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    appSettings().playModeSettings().loopMode = c.loop;
    controller_->setQueue(PlayQueue(audioInfosOf(librarySongs(c.songs)), c.current, c.order, "q", c.mode));
    outcomeOf(player_->play());
    player_->calls.clear();
    timer_->start(minutes(1));
    runFor(seconds(61));
    ASSERT_TRUE(timer_->waitForSongEnd());
    EXPECT_EQ(player_->calls, QStringList{"loop ends after this pass"}) << "the repeat of the file ends with this pass";

    outcomeOf(player_->completeSong());
    settle();
    EXPECT_FALSE(player_->isPlaying());
    EXPECT_FALSE(timer_->waitForSongEnd());
    EXPECT_EQ(controller_->currentQueueSong()->id, c.currentAfter);
    EXPECT_EQ(player_->calls.contains("seekTo 0"), c.rewound) << player_->calls.join(", ").toStdString();
    EXPECT_FALSE(player_->calls.contains("play")) << player_->calls.join(", ").toStdString();
    EXPECT_TRUE(player_->calls.contains("loop holds")) << "the play mode's repeat is back for the next start";
  }
}

TEST_F(SleepTimerTest, WhileWaitingASkipToAnotherSongStopsPlayback) {
  appSettings().playerSettings().stopWhenSongFinished = true;
  outcomeOf(player_->play());
  timer_->start(minutes(1));
  runFor(seconds(61));
  ASSERT_TRUE(timer_->waitForSongEnd());
  outcomeOf(controller_->next());
  settle();
  EXPECT_EQ(controller_->currentQueueSong()->id, "s1");
  EXPECT_FALSE(player_->isPlaying());
  EXPECT_FALSE(timer_->waitForSongEnd());
}

TEST_F(SleepTimerTest, CancelAndRestart) {
  timer_->start(minutes(30));
  timer_->cancelSleepTimer();
  EXPECT_FALSE(timer_->endTime());
  runFor(seconds(1900));
  EXPECT_TRUE(player_->calls.isEmpty());

  appSettings().playerSettings().stopWhenSongFinished = true;
  outcomeOf(player_->play());
  timer_->start(minutes(1));
  runFor(seconds(61));
  ASSERT_TRUE(timer_->waitForSongEnd());
  timer_->start(minutes(10));
  EXPECT_FALSE(timer_->waitForSongEnd()) << "a new timer ends the wait";
  outcomeOf(controller_->next());
  EXPECT_TRUE(player_->isPlaying());
}

}  // namespace
}  // namespace lirafon::testing
