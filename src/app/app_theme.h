#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QString>

#include "core/enums.h"

class QApplication;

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

// The one palette of each brightness, built from the seed: the seed is the accent
// (lightened in the dark theme so that it stays readable on black), the rest are neutral tones.
QPalette buildLightPalette(const QColor& seed);
QPalette buildDarkPalette(const QColor& seed);
// The application style sheet: shapes and spacing only, every colour taken from the palette.
QString applicationStyleSheet();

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

}  // namespace lirafon
