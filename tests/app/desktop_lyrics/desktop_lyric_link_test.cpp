#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <stdexcept>

#include "app/app_lifecycle.h"
#include "app/desktop_lyrics/desktop_lyric_channel.h"
#include "app/desktop_lyrics/desktop_lyric_link.h"
#include "app/desktop_lyrics/desktop_lyric_switched_event.h"
#include "core/app_lifecycle_event.h"
#include "core/event_bus.h"
#include "core/preferences_store.h"
#include "core/records/play_queue.h"
#include "core/settings/app_settings.h"
#include "core/settings/player_settings.h"
#include "support/fake_player.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"

namespace lirafon::testing {
namespace {

// Records what the main side asks of the window; every message is read back as a state.
class RecordingChannel : public DesktopLyricChannel {
 public:
  bool permitted() override {
    if (permissionFails) {
      throw std::runtime_error("no overlay facility");
    }
    return permission;
  }
  void show(const QString& title) override { calls << "show " + title; }
  void announce(const QString& text) override { calls << "announce " + text; }
  void close() override { calls << "close"; }
  void send(const QByteArray& message) override {
    calls << "send";
    std::optional<DesktopLyricState> state = DesktopLyricState::fromMessage(message);
    ASSERT_TRUE(state) << "every message reads back";
    states << *state;
  }

  bool permission = true;
  bool permissionFails = false;
  QStringList calls;
  QList<DesktopLyricState> states;
};

AudioInfo song(const QString& id) {
  AudioInfo entry;
  entry.id = id;
  entry.title = "Title " + id;
  entry.artist = "Artist";
  return entry;
}

class DesktopLyricLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    openPreferencesStore(dir_.filePath("lirafon.ini"));
    appSettings() = AppSettings();
    appSettings().playerSettings().enableDesktopLyric = true;
    controller_ = std::make_shared<PlaybackController>(clock_);
    player_ = std::make_shared<FakePlayer>(*controller_);
    controller_->addPlayer(PlayerType::local, player_);
    controller_->setPlayersReady();
    controller_->setQueue(PlayQueue({song("s0"), song("s1")}, 0, {}, "all_music", PlayMode::all));
    link_ = std::make_unique<DesktopLyricLink>(channel_, *controller_, clock_);
  }

  void TearDown() override {
    link_.reset();
    lifecycle(kLifecycleResumed);
    appSettings() = AppSettings();
  }

  // The lifecycle message as the platform sends it; the bus delivers it on the loop.
  void lifecycle(const QString& state) {
    onLifecycleMessage(state);
    QCoreApplication::processEvents();
  }

  void publishLine(const QString& line, const QString& next, const QString& translation) {
    controller_->playerEvents().publish(LyricLineEvent{LyricLine{
        .index = 3, .songId = "s0", .previousLine = "", .line = line, .translation = translation, .nextLine = next}});
  }

  QTemporaryDir dir_;
  LogCapture log_;
  ManualClock clock_;
  RecordingChannel channel_;
  std::shared_ptr<PlaybackController> controller_;
  std::shared_ptr<FakePlayer> player_;
  std::unique_ptr<DesktopLyricLink> link_;
};

TEST_F(DesktopLyricLinkTest, OpeningSendsTheSongThatPlaysAndTheSettings) {
  player_->setPlaying(true);
  channel_.calls.clear();

  ASSERT_TRUE(link_->showDesktopLyric());
  ASSERT_TRUE(link_->showDesktopLyric()) << "an open window is not opened again";

  EXPECT_EQ(channel_.calls, (QStringList{"show Desktop lyrics are turned on", "send"}));
  const DesktopLyricState& first = channel_.states.first();
  EXPECT_TRUE(first.isPlaying);
  EXPECT_EQ(first.firstLine, "Title s0 - Artist");
  EXPECT_FALSE(first.useLastLyric);
  EXPECT_EQ(first.playerSettings, appSettings().playerSettings());
}

TEST_F(DesktopLyricLinkTest, LinesFollowInTheShapeOfTheDisplayType) {
  player_->setPlaying(true);
  link_->showDesktopLyric();
  const QList<std::pair<DesktopLyricDisplayType, std::optional<QString>>> cases{
      {DesktopLyricDisplayType::singleLine, std::nullopt},
      {DesktopLyricDisplayType::doubleLine, "next"},
      {DesktopLyricDisplayType::singleLineWithTranslation, "译"},
  };
  for (const auto& [type, second] : cases) {
    appSettings().playerSettings().desktopLyricDisplayType = type;
    publishLine("line", "next", "译");
    const DesktopLyricState& sent = channel_.states.last();
    EXPECT_EQ(sent.firstLine, "line");
    EXPECT_EQ(sent.secondLine, second);
    EXPECT_FALSE(sent.useLastLyric) << "a missing second line clears the shown one";
    EXPECT_FALSE(sent.playerSettings);
  }
  controller_->playerEvents().publish(LyricLineEvent{std::nullopt});
  EXPECT_EQ(channel_.states.last().firstLine, "Title s0 - Artist") << "no line: the song";
}

// The lyric tracking sends no lines for a song without lyrics: without a word of the link the
// window would go on asking to wait for the song to play.
TEST_F(DesktopLyricLinkTest, ASongWithoutLyricsShowsAsPlayingWithNone) {
  link_->setInLyricSettingsPage(true);
  ASSERT_TRUE(link_->showDesktopLyric());
  ASSERT_FALSE(channel_.states.last().isPlaying);

  player_->setPlaying(true);
  const DesktopLyricState& playing = channel_.states.last();
  EXPECT_TRUE(playing.isPlaying);
  EXPECT_EQ(playing.firstLine, "Title s0 - Artist");
  EXPECT_EQ(playing.secondLine, "No lyrics");

  controller_->jumpToIndex(1);
  controller_->playerEvents().publish(AudioInfoEvent{song("s1")});
  EXPECT_EQ(channel_.states.last().firstLine, "Title s1 - Artist") << "the next song without lyrics too";
  EXPECT_EQ(channel_.states.last().secondLine, "No lyrics");
}

TEST_F(DesktopLyricLinkTest, ResumingASongWithLyricsKeepsItsLinesAndSaysItPlays) {
  AudioInfo withLyrics = song("s0");
  withLyrics.lyrics = "[00:01.00]line";
  controller_->setQueue(PlayQueue({withLyrics}, 0, {}, "all_music", PlayMode::all));
  player_->setPlaying(true);
  link_->setInLyricSettingsPage(true);
  ASSERT_TRUE(link_->showDesktopLyric());
  EXPECT_FALSE(channel_.states.last().secondLine) << "no word of missing lyrics";
  publishLine("line", "next", "");
  player_->setPlaying(false);
  player_->setPlaying(true);
  EXPECT_TRUE(channel_.states.last().isPlaying);
  EXPECT_TRUE(channel_.states.last().useLastLyric) << "the line on show stays";
  EXPECT_FALSE(channel_.states.last().firstLine);
}

TEST_F(DesktopLyricLinkTest, APauseInTheBackgroundShowsThePausedStateAndClosesThreeSecondsLater) {
  player_->setPlaying(true);
  lifecycle(kLifecycleInactive);
  ASSERT_TRUE(link_->windowOpen()) << "a song that plays with the main window behind opens the window";

  player_->setPlaying(false);
  const DesktopLyricState& paused = channel_.states.last();
  EXPECT_FALSE(paused.isPlaying);
  EXPECT_TRUE(paused.useLastLyric);
  EXPECT_TRUE(paused.inBackground);
  EXPECT_FALSE(paused.firstLine);
  clock_.advance(std::chrono::milliseconds(2999));
  EXPECT_TRUE(link_->windowOpen());
  clock_.advance(std::chrono::milliseconds(1));
  EXPECT_FALSE(link_->windowOpen());
  EXPECT_EQ(channel_.calls.last(), "close");

  player_->setPlaying(true);
  EXPECT_TRUE(link_->windowOpen()) << "playing again in the background reopens it";
  player_->setPlaying(false);
  clock_.advance(std::chrono::milliseconds(1000));
  player_->setPlaying(true);
  clock_.advance(std::chrono::milliseconds(5000));
  EXPECT_TRUE(link_->windowOpen()) << "pausing and resuming within 3 s keeps it open";
}

TEST_F(DesktopLyricLinkTest, TheMainWindowInFrontClosesItUnlessTheLyricSettingsPageIsOpen) {
  player_->setPlaying(true);
  lifecycle(kLifecycleInactive);
  ASSERT_TRUE(link_->windowOpen());
  lifecycle(kLifecycleResumed);
  EXPECT_FALSE(link_->windowOpen());

  link_->setInLyricSettingsPage(true);
  lifecycle(kLifecycleResumed);
  EXPECT_TRUE(link_->windowOpen()) << "the lyric settings page keeps the window";
  link_->hideDesktopLyric();
  EXPECT_TRUE(link_->windowOpen());
  link_->setInLyricSettingsPage(false);
  link_->hideDesktopLyric();
  EXPECT_FALSE(link_->windowOpen()) << "leaving the page closes it";

  player_->setPlaying(false);
  link_->setInLyricSettingsPage(true);
  link_->showDesktopLyric();
  lifecycle(kLifecycleSuspended);
  EXPECT_FALSE(link_->windowOpen()) << "nothing plays behind the main window: closed even from the page";
}

TEST_F(DesktopLyricLinkTest, WithTheDesktopLyricsOffNothingFollows) {
  appSettings().playerSettings().enableDesktopLyric = false;
  player_->setPlaying(true);
  lifecycle(kLifecycleInactive);
  publishLine("line", "next", "");
  EXPECT_TRUE(channel_.calls.isEmpty());
}

TEST_F(DesktopLyricLinkTest, TheSwitchStoresTheChoiceUnlessTheWindowMayNotShow) {
  QList<bool> switched;
  QObject context;
  appEventBus().subscribe<DesktopLyricSwitchedEvent>(&context,
                                                     [&switched](const DesktopLyricSwitchedEvent& event) { switched << event.on; });
  appSettings().playerSettings().enableDesktopLyric = false;
  link_->toggleDesktopLyric();
  EXPECT_TRUE(appSettings().playerSettings().enableDesktopLyric);
  EXPECT_TRUE(link_->windowOpen());
  EXPECT_TRUE(preferencesStore().text(PlayerSettings::key)->contains(R"("enableDesktopLyric":true)"));
  ASSERT_TRUE(channel_.states.last().playerSettings);
  EXPECT_TRUE(channel_.states.last().playerSettings->enableDesktopLyric) << "the window that opened draws";

  link_->toggleDesktopLyric();
  EXPECT_FALSE(appSettings().playerSettings().enableDesktopLyric);
  EXPECT_FALSE(link_->windowOpen());

  for (const bool fails : {false, true}) {
    channel_.permission = false;
    channel_.permissionFails = fails;
    link_->toggleDesktopLyric();
    EXPECT_FALSE(appSettings().playerSettings().enableDesktopLyric);
    EXPECT_FALSE(link_->windowOpen());
  }
  EXPECT_TRUE(log_.text().contains("未授予悬浮窗权限，不能开启桌面歌词"));
  QCoreApplication::processEvents();
  EXPECT_EQ(switched, (QList<bool>{true, false})) << "a switch refused for want of permission changes nothing";
}

TEST_F(DesktopLyricLinkTest, OnlyTurningThemOnTellsTheUserNotTheWindowOpeningOnItsOwn) {
  const auto announcements = [this] { return channel_.calls.filter("announce"); };
  player_->setPlaying(true);
  lifecycle(kLifecycleInactive);
  ASSERT_TRUE(link_->windowOpen());
  lifecycle(kLifecycleResumed);
  link_->setInLyricSettingsPage(true);
  link_->showDesktopLyric();
  link_->setInLyricSettingsPage(false);
  link_->hideDesktopLyric();
  EXPECT_TRUE(announcements().isEmpty()) << "the window opens each time the app goes behind";

  link_->toggleDesktopLyric();
  link_->toggleDesktopLyric();
  EXPECT_EQ(announcements(), QStringList{"announce Desktop lyrics are turned on"});
  EXPECT_EQ(channel_.calls.filter("show").size(), 3) << "the window still opened every time";
}

TEST(DesktopLyricStateTest, ReadsMissingKeysAsDefaultsAndRefusesWhatIsNotAState) {
  const std::optional<DesktopLyricState> empty = DesktopLyricState::fromMessage("{}");
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, DesktopLyricState{});
  EXPECT_TRUE(empty->useLastLyric);

  DesktopLyricState full{.isPlaying = true,
                         .inSettingPage = true,
                         .inBackground = true,
                         .firstLine = "一",
                         .secondLine = "two",
                         .useLastLyric = false,
                         .playerSettings = PlayerSettings{}};
  full.playerSettings->desktopLyricTextColor = 0xFF3897F1;
  EXPECT_EQ(DesktopLyricState::fromMessage(full.toMessage()), full);

  for (const QByteArray& message : {QByteArray("[1,2]"), QByteArray("\"text\""), QByteArray("{not json"),
                                   QByteArray(R"({"isPlaying":"yes"})"), QByteArray(R"({"playerSettings":3})")}) {
    EXPECT_FALSE(DesktopLyricState::fromMessage(message)) << message.toStdString();
  }
}

}  // namespace
}  // namespace lirafon::testing
