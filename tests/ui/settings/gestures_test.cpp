#include <QCoreApplication>

#include "core/event_bus.h"
#include "core/settings/gesture_settings.h"
#include "core/settings_changed_event.h"
#include "settings_fixture.h"
#include "ui/settings/gestures_page.h"

namespace lirafon {
namespace {

class GesturesPageTest : public SettingsTest {
 protected:
  QList<bool> switchesShown(const GesturesPage& page) const {
    QList<bool> shown;
    for (const char* title : kRows) {
      SettingsRow* row = page.list()->row(title);
      auto* toggle = row ? qobject_cast<ToggleSwitch*>(row->trailing()) : nullptr;
      EXPECT_NE(toggle, nullptr) << title;
      shown << (toggle != nullptr && toggle->isChecked());
    }
    return shown;
  }

  static constexpr const char* kRows[] = {"Double Tap Cover to Favorite Song",
                                          "Double Tap Lyric to Toggle Translation/Next Line",
                                          "Double Tap List Icon to Jump to Playing List"};
};

TEST_F(GesturesPageTest, AFreshInstallationShowsTheThreeSwitchesOffUnderControlBar) {
  GesturesPage page(new GesturesPageModel());
  EXPECT_EQ(page.list()->rowTitles(), QStringList(std::begin(kRows), std::end(kRows)));
  EXPECT_EQ(switchesShown(page), (QList<bool>{false, false, false}));
}

// Each toggle is stored whole at once, the open views are told, and a page opened later shows
// the stored values.
TEST_F(GesturesPageTest, EachToggleIsStoredAtOnceAndShownWhenThePageOpensAgain) {
  QObject listener;
  int changes = 0;
  appEventBus().subscribe<SettingsChangedEvent>(&listener, [&](const SettingsChangedEvent&) { ++changes; });
  appSettings().gestureSettings().preferTranslationLyricBar = true;
  struct Step {
    const char* row;
    QList<bool> shown;
    const char* stored;
  };
  const QList<Step> steps{
      {kRows[0], {true, false, false},
       R"({"doubleTapBarCover":true,"doubleTapBarLyric":false,"doubleTapNowPlayingList":false,)"
       R"("preferTranslationLyricBar":true})"},
      {kRows[2], {true, false, true},
       R"({"doubleTapBarCover":true,"doubleTapBarLyric":false,"doubleTapNowPlayingList":true,)"
       R"("preferTranslationLyricBar":true})"},
      {kRows[1], {true, true, true},
       R"({"doubleTapBarCover":true,"doubleTapBarLyric":true,"doubleTapNowPlayingList":true,)"
       R"("preferTranslationLyricBar":true})"},
      {kRows[0], {false, true, true},
       R"({"doubleTapBarCover":false,"doubleTapBarLyric":true,"doubleTapNowPlayingList":true,)"
       R"("preferTranslationLyricBar":true})"},
  };
  auto page = std::make_unique<GesturesPage>(new GesturesPageModel());
  for (const Step& step : steps) {
    const int before = changes;
    page->list()->row(step.row)->activate();
    EXPECT_EQ(switchesShown(*page), step.shown) << step.row;
    EXPECT_EQ(storedText("gesture_settings").toStdString(), step.stored) << step.row;
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, before + 1) << step.row;
  }

  page = std::make_unique<GesturesPage>(new GesturesPageModel());
  EXPECT_EQ(switchesShown(*page), (QList<bool>{false, true, true}));
}

}  // namespace
}  // namespace lirafon
