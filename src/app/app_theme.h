#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QString>

#include <optional>

#include "app/color_scheme.h"
#include "core/enums.h"

class QApplication;
class QWidget;

namespace lirafon {

struct ThemeSettings;

enum class ThemeMode { system, light, dark };

// What the whole look is built from: the seed colour and the light or dark choice.
struct ThemeSeed {
  QColor seedColor;
  ThemeMode mode = ThemeMode::system;

  bool operator==(const ThemeSeed&) const = default;
};

// The seed colour of a store without one.
inline constexpr QRgb kDefaultSeedColor = 0xFF013C6B;
// The light theme's window background; the dark one's is black.
inline constexpr QRgb kLightBackground = 0xFFF2F2F7;
inline constexpr QRgb kDarkBackground = 0xFF000000;

// darkTheme and defaultTheme are dark, lightTheme light, anything else follows the system.
ThemeMode themeModeFromSettings(ThemeType type);
// The stored primaryColor (the default seed when none) and the mode of the stored theme type.
ThemeSeed themeSeedFromSettings(const ThemeSettings& settings);

// Whether the mode shows the dark theme; `systemDark` is the desktop's own choice.
bool isDarkMode(ThemeMode mode, bool systemDark);
// The desktop's choice, read from the palette the platform gave the application at start.
bool systemPrefersDark();

// What the colour schemes are built in: the seed the root view holds now, whether the user chose a
// colour of their own, and the desktop's accent schemes (none where the desktop offers none, as
// Qt 6.4 reads no accent colour).
struct AppThemeScope {
  ThemeSeed current;
  bool colourChosen = false;
  std::optional<ColorScheme> lightAccent;
  std::optional<ColorScheme> darkAccent;
};

// The scope of the stored theme settings with the seed.
AppThemeScope appThemeScopeOf(const ThemeSeed& seed);

// The colour scheme of a brightness: the desktop's accent scheme's primary as the source when the
// user chose no colour and there is one, else the seed harmonised toward the scope's seed; the
// scheme of that source.
ColorScheme buildAppColorTheme(const AppThemeScope& scope, Brightness brightness, const QColor& seed);
// The dark scheme with an opaque black background, whatever the seed.
ColorScheme buildDarkColorScheme(const AppThemeScope& scope, const QColor& seed);
// The light scheme with the light window background.
ColorScheme buildLightColorScheme(const AppThemeScope& scope, const QColor& seed);

// The palette of a scheme: window and text from its background and surface roles, the accent
// from its primary.
QPalette paletteOfScheme(const ColorScheme& scheme);
// The one palette of each brightness, built from the seed in the scope of the stored settings.
QPalette buildLightPalette(const QColor& seed);
QPalette buildDarkPalette(const QColor& seed);
// The application style sheet: shapes and spacing, and the component styles of the scheme (tab
// bar, list tiles, cards); other colours come from the palette.
QString applicationStyleSheet(const ColorScheme& scheme);

// Holds the current seed; `changed` after each real change. The root view owns it.
class ThemeNotifier : public QObject {
  Q_OBJECT

 public:
  explicit ThemeNotifier(ThemeSeed seed, QObject* parent = nullptr) : QObject(parent), seed_(seed) {}

  const ThemeSeed& seed() const { return seed_; }
  void setSeed(const ThemeSeed& seed);
  bool isDark() const { return isDarkMode(seed_.mode, systemPrefersDark()); }

 signals:
  void changed();

 private:
  ThemeSeed seed_;
};

// Gives the application the palette of the seed's brightness and the style sheet.
void applyTheme(QApplication& app, const ThemeSeed& seed);
// The dark application theme on one view and its children: the now-playing view's player bar
// lies on a dark cover whatever the appearance.
void applyDarkTheme(QWidget& view, const QColor& seed);

}  // namespace lirafon
