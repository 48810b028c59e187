#include <QApplication>
#include <QDir>
#include <QScrollBar>

#include "app/app_theme.h"
#include "core/settings/player_settings.h"
#include "core/settings/theme_settings.h"
#include "settings_fixture.h"
#include "support/manual_clock.h"
#include "ui/settings/lyric_settings_page.h"
#include "ui/settings/lyrics_style_page.h"

namespace lirafon {
namespace {

// The lyric settings and lyrics style pages in both languages and brightnesses:
// screenshots/settings_<page>_<language>_<brightness>.png beside the test binary.
class LyricPagesScreenshotTest : public SettingsTest,
                                 public ::testing::WithParamInterface<std::tuple<QLocale::Language, bool>> {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    const auto [language, dark] = GetParam();
    QLocale::setDefault(QLocale(language));
    suffix = QString(language == QLocale::Chinese ? "zh" : "en") + (dark ? "_dark" : "_light");
    output = QCoreApplication::applicationDirPath() + "/screenshots";
    ASSERT_TRUE(QDir().mkpath(output));
    appSettings().themeSettings().themeType = dark ? ThemeType::defaultTheme : ThemeType::lightTheme;
    before = QApplication::palette();
    applyTheme(*qApp, {QColor::fromRgba(kDefaultSeedColor), dark ? ThemeMode::dark : ThemeMode::light});
  }
  void TearDown() override {
    QApplication::setPalette(before);
    qApp->setStyleSheet(QString());
    SettingsTest::TearDown();
  }

  void save(QWidget& page, const QString& name) {
    testing::settle();
    QApplication::processEvents();
    const QString path = output + "/settings_" + name + "_" + suffix + ".png";
    EXPECT_TRUE(page.grab().save(path)) << path.toStdString();
  }

  testing::ManualClock clock;
  QString suffix;
  QString output;
  QPalette before;
};

TEST_P(LyricPagesScreenshotTest, LyricSettingsAndLyricsStyle) {
  PlayerSettings& player = appSettings().playerSettings();
  player.enableDesktopLyric = true;
  player.enableStatusBarLyric = true;
  player.desktopLyricTextColor = 0xFF3897F1;
  LyricSettingsServices services{.statusBar = [] { return nullptr; },
                                 .isPlaying = [] { return true; },
                                 .playingSong = [] { return std::nullopt; },
                                 .showDesktopLyric = [] { return true; },
                                 .hideDesktopLyric = [](bool) {},
                                 .sendDesktopLyricState = [](DesktopLyricState) {},
                                 .setInLyricSettingsPage = [](bool) {},
                                 .windowHeight = [] { return 900; },
                                 .clock = &clock};
  LyricSettingsPage settings(new LyricSettingsModel(services));
  settings.resize(1000, 900);
  settings.show();
  save(settings, "lyric_settings");

  appSettings().themeSettings().playingLyricColor = 0xFFFFC107;
  appSettings().themeSettings().playingLyricTextSize = 20;
  LyricsStylePage style(new LyricsStyleModel(), nullptr, nullptr);
  style.resize(1000, 600);
  style.show();
  save(style, "lyrics_style");
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndBrightness, LyricPagesScreenshotTest,
                         ::testing::Combine(::testing::Values(QLocale::English, QLocale::Chinese),
                                            ::testing::Values(true, false)));

}  // namespace
}  // namespace lirafon
