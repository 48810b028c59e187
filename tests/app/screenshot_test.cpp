#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QMenuBar>
#include <QTemporaryDir>

#include "app/app_theme.h"
#include "app/window/app_menu_bar.h"
#include "app/window/main_window.h"
#include "core/preferences_store.h"
#include "fake_shell_playback.h"
#include "fresh_settings.h"

namespace lirafon {
namespace {

// The main window with its menu bar and the home page's placeholder, in both languages and
// both brightnesses, as PNG files beside the test binary (screenshots/shell_*.png).
TEST(ScreenshotTest, MainWindowInBothLanguagesAndBrightnesses) {
  QTemporaryDir folder;
  openPreferencesStore(folder.filePath("prefs.ini"));
  testing::useFreshSettings();
  const QString output = QCoreApplication::applicationDirPath() + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(output));
  const QPalette before = QApplication::palette();
  for (const QLocale::Language language : {QLocale::English, QLocale::Chinese}) {
    QLocale::setDefault(QLocale(language));
    for (const bool dark : {false, true}) {
      applyTheme(*qApp, {QColor::fromRgba(kDefaultSeedColor), dark ? ThemeMode::dark : ThemeMode::light});
      testing::FakeShellPlayback playback;
      MainWindow window([] { return false; });
      AppMenuBar menu(window, playback);
      window.resize(MainWindow::kMinimumWidth, MainWindow::kMinimumHeight);
      window.show();
      QApplication::processEvents();
      const QImage shot = window.grab().toImage();
      EXPECT_EQ(shot.size() / shot.devicePixelRatio(), QSize(1000, 600));
      const QString name = QStringLiteral("shell_%1_%2.png")
                               .arg(language == QLocale::Chinese ? "zh" : "en", dark ? "dark" : "light");
      EXPECT_TRUE(shot.save(output + "/" + name)) << name.toStdString();
      const QRgb corner = shot.pixel(shot.width() - 2, shot.height() - 2);
      EXPECT_EQ(QColor(corner), QColor::fromRgba(dark ? kDarkBackground : kLightBackground)) << name.toStdString();
      EXPECT_EQ(window.menuBar()->actions().size(), 4);
    }
  }
  QApplication::setPalette(before);
  qApp->setStyleSheet(QString());
  QLocale::setDefault(QLocale::system());
}

}  // namespace
}  // namespace lirafon
