#include <QPushButton>
#include <QSlider>
#include <QLabel>

#include "song_menu_fixture.h"
#include "ui/song_menu/play_speed_dialog.h"
#include "ui/song_menu/play_speed_model.h"

namespace lirafon::testing {
namespace {

TEST(PlaySpeedTextTest, TheShortestDecimalAlwaysWithAFraction) {
  struct Case {
    double speed;
    QString text;
  };
  for (const Case& c : {Case{1.0, "1.0x"}, Case{1.25, "1.25x"}, Case{0.8, "0.8x"}, Case{2.0, "2.0x"},
                        Case{0.0, "0.0x"}, Case{3 / 10.0, "0.3x"}}) {
    EXPECT_EQ(PlaySpeedModel::speedText(c.speed), c.text) << c.speed;
  }
  QStringList presets;
  for (const double preset : PlaySpeedModel::presets()) {
    presets << PlaySpeedModel::speedText(preset);
  }
  EXPECT_EQ(presets, QStringList({"0.8x", "1.0x", "1.2x", "1.5x", "2.0x"}));
}

class PlaySpeedTest : public SongMenuTest {
 protected:
  PlaySpeedModel::CurrentPlayer current() {
    return [this] { return playback_->currentPlayer(); };
  }
};

TEST_F(PlaySpeedTest, WithoutAPlayerTheDialogShowsNormalSpeedAndOnlyTheTextChanges) {
  PlaySpeedDialog dialog(new PlaySpeedModel(current()));
  EXPECT_EQ(dialog.currentLabel()->text(), "Current: 1.0x");
  dialog.presetButtons().at(3)->click();
  EXPECT_EQ(dialog.currentLabel()->text(), "Current: 1.5x");
  EXPECT_TRUE(player_->calls.isEmpty());
}

TEST_F(PlaySpeedTest, TheDialogStartsFromThePlayersRateAndPresetsApplyAtOnce) {
  makePlayersReady();
  outcomeOf(player_->setSpeed(1.5));
  player_->calls.clear();
  PlaySpeedDialog dialog(new PlaySpeedModel(current()));
  EXPECT_EQ(dialog.currentLabel()->text(), "Current: 1.5x");
  EXPECT_EQ(dialog.slider()->value(), 15);
  EXPECT_TRUE(dialog.model().isPresetChosen(1.5));

  dialog.presetButtons().last()->click();
  EXPECT_EQ(player_->calls, QStringList{"setSpeed 2"});
  EXPECT_TRUE(dialog.model().isPresetChosen(2.0));
  EXPECT_FALSE(dialog.model().isPresetChosen(1.5)) << "the others lose their fill";
  EXPECT_EQ(dialog.slider()->value(), 20);
}

TEST_F(PlaySpeedTest, ADragShowsItsValueAndAppliesItWhenItEndsNeverBelowATenth) {
  makePlayersReady();
  PlaySpeedDialog dialog(new PlaySpeedModel(current()));
  dialog.slider()->setSliderDown(true);
  dialog.slider()->setValue(0);
  EXPECT_EQ(dialog.currentLabel()->text(), "Current: 0.0x");
  EXPECT_TRUE(player_->calls.isEmpty()) << "not while dragging";
  dialog.slider()->setSliderDown(false);
  EXPECT_EQ(dialog.currentLabel()->text(), "Current: 0.1x");
  EXPECT_EQ(player_->calls, QStringList{"setSpeed 0.1"});
  EXPECT_EQ(dialog.slider()->value(), 1);

  player_->calls.clear();
  dialog.slider()->setValue(13);  // a click on the track: no drag
  EXPECT_EQ(player_->calls, QStringList{"setSpeed 1.3"});
  for (const double preset : PlaySpeedModel::presets()) {
    EXPECT_FALSE(dialog.model().isPresetChosen(preset)) << "1.3 is none of them";
  }
}

}  // namespace
}  // namespace lirafon::testing
