#include <QSignalSpy>
#include <QValidator>

#include <cmath>
#include <utility>

#include "core/event_bus.h"
#include "core/registry/server_profile.h"
#include "core/settings/other_settings.h"
#include "core/settings/personalization_settings.h"
#include "core/settings/player_settings.h"
#include "core/settings/replay_gain_settings.h"
#include "playback/output_volume.h"
#include "playback/volume_changed_event.h"
#include "settings_fixture.h"
#include "ui/settings/developer_page.h"
#include "ui/settings/long_audio_page.h"
#include "ui/settings/personalization_page.h"
#include "ui/settings/replay_gain_page.h"

namespace lirafon {
namespace {

class PlaybackSettingsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    appEventBus().subscribe<VolumeChangedEvent>(&listener, [this](const VolumeChangedEvent&) { ++volumeEvents; });
  }

  int announced() {
    testing::settle();
    return std::exchange(volumeEvents, 0);
  }

  QObject listener;
  int volumeEvents = 0;
};

TEST_F(PlaybackSettingsTest, ReplayGainChangesAreStoredAnnouncedAndChangeThePlayingLevel) {
  ReplayGainPage page(new ReplayGainPageModel());
  EXPECT_FALSE(page.showsPreferences()) << "off: only the first switch";
  AudioInfo song;
  song.albumGain = -6.0;
  song.trackGain = -3.0;
  const auto level = [&song] { return outputVolumeFor(1.0, appSettings().replayGainSettings(), &song).level; };
  EXPECT_DOUBLE_EQ(level(), 1.0);

  page.model().setEnabled(true);
  EXPECT_TRUE(page.showsPreferences());
  EXPECT_EQ(page.valueText()->text(), "0.0 dB");
  EXPECT_TRUE(page.model().preferAlbumGain());
  EXPECT_NEAR(level(), std::pow(10.0, -6.0 / 20.0), 1e-9);
  page.model().setPreferTrackGain(true);
  EXPECT_FALSE(appSettings().replayGainSettings().preferAlbumGain);
  EXPECT_NEAR(level(), std::pow(10.0, -3.0 / 20.0), 1e-9);
  EXPECT_EQ(announced(), 2);
  EXPECT_TRUE(storedText("replay_gain_settings").contains(R"("enable":true,"preferAlbumGain":false)"));

  // A drag changes the value shown, and is stored and announced when it ends.
  page.slider()->setSliderDown(true);
  page.slider()->setValue(-35);
  EXPECT_EQ(page.valueText()->text(), "-3.5 dB");
  EXPECT_EQ(announced(), 0);
  EXPECT_TRUE(storedText("replay_gain_settings").contains(R"("preAmplification":0.0)"));
  page.slider()->setSliderDown(false);
  EXPECT_EQ(announced(), 1);
  EXPECT_TRUE(storedText("replay_gain_settings").contains(R"("preAmplification":-3.5)"));
  EXPECT_NEAR(level(), std::pow(10.0, -6.5 / 20.0), 1e-9);

  page.model().resetPreAmplification();
  page.model().resetPreAmplification();
  EXPECT_EQ(announced(), 2) << "a reset at 0.0 still stores and announces";
  EXPECT_EQ(page.slider()->value(), 0);
}

TEST_F(PlaybackSettingsTest, ThePreAmplificationStaysInItsRangeOnTenthsAndShowsNoPlusSign) {
  struct Case {
    double given;
    double held;
    const char* text;
  };
  const QList<Case> cases{{2.0, 2.0, "2.0 dB"},         {-3.5, -3.5, "-3.5 dB"},    {2.34, 2.3, "2.3 dB"},
                          {40.0, 15.0, "15.0 dB"},      {-99.0, -15.0, "-15.0 dB"}, {-0.04, 0.0, "0.0 dB"},
                          {std::nan(""), 0.0, "0.0 dB"}};
  ReplayGainPageModel model;
  for (const Case& c : cases) {
    appSettings().replayGainSettings().preAmplification = c.given;
    EXPECT_DOUBLE_EQ(model.preAmplification(), c.held) << c.given;
    EXPECT_EQ(model.preAmplificationText(), c.text) << c.given;
  }
  appSettings().replayGainSettings().preAmplification = 40.0;
  model.finishPreAmplificationDrag();
  EXPECT_TRUE(storedText("replay_gain_settings").contains(R"("preAmplification":15.0)"))
      << "a stored value out of range is brought back into it";
}

TEST_F(PlaybackSettingsTest, TheLongAudioLimitIsStoredOnEachAcceptedEdit) {
  LongAudioPage page(new LongAudioPageModel());
  EXPECT_EQ(page.minutesField()->text(), "7");
  struct Step {
    const char* typed;
    int stored;
    bool toast;
  };
  const QList<Step> steps{{"", 7, false},
                          {"1", 7, true},
                          {"10", 10, false},
                          {"007", 7, false},
                          {"   ", 7, false},
                          {"2", 7, true},
                          {"1000001", 7, false},
                          {"99999999999999999999", 7, false},
                          {"1000000", 1000000, false}};
  for (const Step& step : steps) {
    const int toasts = log.text().count("Duration cannot be less than 3 minutes");
    page.minutesField()->setText(step.typed);
    emit page.minutesField()->textEdited(step.typed);
    EXPECT_EQ(appSettings().playerSettings().longAudioMinDuration, step.stored) << step.typed;
    EXPECT_EQ(log.text().count("Duration cannot be less than 3 minutes"), toasts + (step.toast ? 1 : 0)) << step.typed;
  }
  EXPECT_TRUE(storedText("player_settings").contains(R"("longAudioMinDuration":1000000)"));
  QString typed = "1a";
  int cursor = 0;
  EXPECT_EQ(page.minutesField()->validator()->validate(typed, cursor), QValidator::Invalid) << "only digits go in";

  page.model().setExcludeLongAudio(true);
  page.model().setSaveLongAudioProgress(true);
  const QString stored = storedText("player_settings");
  EXPECT_TRUE(stored.contains(R"("excludeLongAudio":true)"));
  EXPECT_TRUE(stored.contains(R"("saveLongAudioProgress":true)"));
}

TEST_F(PlaybackSettingsTest, TheHomeSectionsChoiceIsOffOnlyForSubsonicAndEmbyReadDirectly) {
  PersonalizationPageModel model(ServerManager::instance());
  EXPECT_TRUE(model.homeSuggestionTypeEnabled()) << "no server";
  struct Case {
    MusicServerType kind;
    bool direct;
    bool enabled;
  };
  for (const Case& c : {Case{MusicServerType::subsonic, false, true}, Case{MusicServerType::subsonic, true, false},
                        Case{MusicServerType::emby, true, false}, Case{MusicServerType::navidrome, true, true},
                        Case{MusicServerType::jellyfin, true, true}, Case{MusicServerType::plex, true, true},
                        Case{MusicServerType::audioStation, true, true}}) {
    addServer({}, c.kind)->directMode = c.direct;
    EXPECT_EQ(model.homeSuggestionTypeEnabled(), c.enabled) << static_cast<int>(c.kind) << " direct " << c.direct;
  }
}

TEST_F(PlaybackSettingsTest, PersonalizationStoresItsFourFieldsAndKeepsTheOthers) {
  appSettings().personalizationSettings().artistGrid = true;
  PersonalizationPage page(new PersonalizationPageModel(ServerManager::instance()));
  EXPECT_EQ(page.list()->row("Recently and Frequently Played")->valueLabel()->text(), "Song");
  page.model().setHomeSuggestionType(HomeSuggestionType::album);
  page.model().setShowTitleInControlBar(true);
  page.model().setAutoOpenPlayingPage(false);
  page.model().setDoubleClickToPlay(true);
  testing::settle();
  EXPECT_EQ(page.list()->row("Recently and Frequently Played")->valueLabel()->text(), "Album");
  const QString stored = storedText("personalization");
  for (const char* member : {R"("homeSuggestionType":1)", R"("showTitleInControlBar":true)",
                             R"("autoOpenPlayingPage":false)", R"("doubleClickToPlay":true)", R"("artistGrid":true)"}) {
    EXPECT_TRUE(stored.contains(member)) << member;
  }
}

TEST_F(PlaybackSettingsTest, TheLogLevelIsStoredForTheNextStartAndDevicesAreChosenByTheirRow) {
  QList<AudioOutputDevice> devices;
  std::optional<AudioOutputDevice> current;
  QList<QString> chosen;
  DeveloperPage page(
      new DeveloperPageModel({.devices = [&] { return devices; },
                              .currentDevice = [&] { return current; },
                              .choose = [&](const AudioOutputDevice& device) { chosen << device.name; }}));
  SettingsRow* level = page.list()->row("Log Level");
  EXPECT_EQ(level->valueLabel()->text(), "INFO");
  ASSERT_EQ(level->choices().size(), 2);
  EXPECT_TRUE(level->choices()[0].current) << "only DEBUG can be chosen";
  EXPECT_EQ(page.list()->row("auto"), nullptr) << "no devices, no section";

  level->choices()[1].onPick();
  EXPECT_EQ(appSettings().otherSettings().debugMode, true);
  page.list()->row("Log Level")->choices()[0].onPick();
  EXPECT_EQ(appSettings().otherSettings().debugMode, false);
  EXPECT_TRUE(storedText("other").contains(R"("debugMode":false)"));
  EXPECT_EQ(log.text().count("Saved successfully, effective on next launch"), 2);

  devices = {{"auto", ""}, {"pulse/speakers", "Speakers"}};
  current = AudioOutputDevice{"pulse/speakers", ""};
  appEventBus().fire(AudioOutputDevicesEvent{devices});
  testing::settle();
  ASSERT_NE(page.list()->row("pulse/speakers"), nullptr);
  EXPECT_NE(page.list()->row("pulse/speakers")->trailing(), nullptr) << "the device in use carries the check";
  EXPECT_EQ(page.list()->row("auto")->trailing(), nullptr);
  page.list()->row("auto")->activate();
  EXPECT_EQ(chosen, QList<QString>{"auto"});
}

// libmpv loads at the first play: the page makes the player as it opens, then lists what it
// reports.
TEST_F(PlaybackSettingsTest, TheOutputsShowWhenThePageOpensBeforeAnythingPlayed) {
  QList<AudioOutputDevice> devices;
  int prepared = 0;
  DeveloperPage page(new DeveloperPageModel({.devices = [&] { return devices; },
                                             .currentDevice = [] { return std::nullopt; },
                                             .choose = [](const AudioOutputDevice&) {},
                                             .prepare = [&]() -> QCoro::Task<void> {
                                               ++prepared;
                                               devices = {{"auto", ""}, {"pulse/speakers", "Speakers"}};
                                               co_return;
                                             }}));
  testing::settle();
  EXPECT_EQ(prepared, 1);
  EXPECT_NE(page.list()->row("pulse/speakers"), nullptr) << "without an event of libmpv after the page listened";
}

TEST_F(PlaybackSettingsTest, WithoutTheLocalPlayerTheProcessOutputsAreEmptyAndAChoiceDoesNothing) {
  const AudioOutputAccess outputs = AudioOutputAccess::ofProcess();
  EXPECT_TRUE(outputs.devices().isEmpty());
  EXPECT_EQ(outputs.currentDevice(), std::nullopt);
  outputs.choose({"auto", ""});
}

}  // namespace
}  // namespace lirafon
