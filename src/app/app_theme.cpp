#include "app/app_theme.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>

#include "core/settings/theme_settings.h"

namespace lirafon {
namespace {

// The accent on black: the seed's hue and saturation at a lightness that reads on black.
QColor darkAccent(const QColor& seed) {
  const QColor hsl = seed.toHsl();
  const double lightness = std::max<double>(hsl.lightnessF(), 0.65);
  return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness).toRgb();
}

QColor textOn(const QColor& background) {
  return background.lightnessF() > 0.6 ? QColor(0xFF1C1C1E) : QColor(0xFFFFFFFF);
}

QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(alpha);
  return color;
}

struct Tones {
  QColor background;
  QColor surface;
  QColor alternateSurface;
  QColor text;
  QColor secondaryText;
  QColor divider;
  QColor accent;
};

QPalette paletteOf(const Tones& tones) {
  QPalette palette;
  palette.setColor(QPalette::Window, tones.background);
  palette.setColor(QPalette::WindowText, tones.text);
  palette.setColor(QPalette::Base, tones.surface);
  palette.setColor(QPalette::AlternateBase, tones.alternateSurface);
  palette.setColor(QPalette::Text, tones.text);
  palette.setColor(QPalette::PlaceholderText, tones.secondaryText);
  palette.setColor(QPalette::Button, tones.surface);
  palette.setColor(QPalette::ButtonText, tones.text);
  palette.setColor(QPalette::BrightText, textOn(tones.accent));
  palette.setColor(QPalette::Highlight, tones.accent);
  palette.setColor(QPalette::HighlightedText, textOn(tones.accent));
  palette.setColor(QPalette::Link, tones.accent);
  palette.setColor(QPalette::LinkVisited, tones.accent);
  palette.setColor(QPalette::ToolTipBase, tones.surface);
  palette.setColor(QPalette::ToolTipText, tones.text);
  palette.setColor(QPalette::Light, tones.alternateSurface);
  palette.setColor(QPalette::Midlight, tones.alternateSurface);
  palette.setColor(QPalette::Mid, tones.divider);
  palette.setColor(QPalette::Dark, tones.divider);
  palette.setColor(QPalette::Shadow, withAlpha(QColor(Qt::black), 0.3));
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText}) {
    palette.setColor(QPalette::Disabled, role, withAlpha(tones.text, 0.38));
  }
  palette.setColor(QPalette::Disabled, QPalette::Highlight, withAlpha(tones.accent, 0.38));
  return palette;
}

}  // namespace

ThemeMode themeModeFromSettings(ThemeType type) {
  switch (type) {
    case ThemeType::darkTheme:
    case ThemeType::defaultTheme:
      return ThemeMode::dark;
    case ThemeType::lightTheme:
      return ThemeMode::light;
    case ThemeType::systemTheme:
      break;
  }
  return ThemeMode::system;
}

ThemeSeed themeSeedFromSettings(const ThemeSettings& settings) {
  const QRgb seed = settings.primaryColor ? static_cast<QRgb>(*settings.primaryColor) : kDefaultSeedColor;
  return {QColor::fromRgba(seed), themeModeFromSettings(settings.themeType)};
}

bool isDarkMode(ThemeMode mode, bool systemDark) {
  return mode == ThemeMode::dark || (mode == ThemeMode::system && systemDark);
}

bool systemPrefersDark() {
  // Qt 6.4 has no colour-scheme query; the platform's own palette tells light from dark.
  static const bool dark = QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
  return dark;
}

QPalette buildLightPalette(const QColor& seed) {
  return paletteOf({.background = QColor::fromRgba(kLightBackground),
                    .surface = QColor(0xFFFFFFFF),
                    .alternateSurface = QColor(0xFFE5E5EA),
                    .text = QColor(0xFF1C1C1E),
                    .secondaryText = QColor(0xFF8E8E93),
                    .divider = QColor(0xFFC6C6C8),
                    .accent = seed.toRgb()});
}

QPalette buildDarkPalette(const QColor& seed) {
  return paletteOf({.background = QColor::fromRgba(kDarkBackground),
                    .surface = QColor(0xFF1C1C1E),
                    .alternateSurface = QColor(0xFF2C2C2E),
                    .text = QColor(0xFFF2F2F7),
                    .secondaryText = QColor(0xFF8E8E93),
                    .divider = QColor(0xFF38383A),
                    .accent = darkAccent(seed)});
}

QString applicationStyleSheet() {
  return QStringLiteral(
      "QPushButton { border: none; border-radius: 8px; padding: 6px 16px;"
      " background: palette(highlight); color: palette(highlighted-text); }"
      "QPushButton:disabled { background: palette(mid); }"
      "QPushButton:flat { background: transparent; color: palette(button-text); }"
      "QToolButton { border: none; border-radius: 6px; padding: 4px; background: transparent; }"
      "QToolButton:hover { background: palette(alternate-base); }"
      "QLineEdit { border: 1px solid palette(mid); border-radius: 8px; padding: 4px 8px;"
      " background: palette(base); selection-background-color: palette(highlight); }"
      "QLineEdit:focus { border-color: palette(highlight); }"
      "QMenu { border: 1px solid palette(mid); border-radius: 8px; padding: 4px; background: palette(base); }"
      "QMenu::item { padding: 4px 20px; border-radius: 4px; }"
      "QMenu::item:selected { background: palette(highlight); color: palette(highlighted-text); }"
      "QScrollBar:vertical { width: 8px; background: transparent; margin: 0; }"
      "QScrollBar::handle:vertical { min-height: 24px; border-radius: 4px; background: palette(mid); }"
      "QScrollBar:horizontal { height: 8px; background: transparent; margin: 0; }"
      "QScrollBar::handle:horizontal { min-width: 24px; border-radius: 4px; background: palette(mid); }"
      "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
      "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"
      "QToolTip { border: 1px solid palette(mid); border-radius: 4px; padding: 4px;"
      " background: palette(tool-tip-base); color: palette(tool-tip-text); }");
}

void ThemeNotifier::setSeed(const ThemeSeed& seed) {
  if (seed_ == seed) {
    return;
  }
  seed_ = seed;
  emit changed();
}

void applyTheme(QApplication& app, const ThemeSeed& seed) {
  // The platform's choice is read before the first palette of our own replaces it.
  const bool dark = isDarkMode(seed.mode, systemPrefersDark());
  // Fusion draws every control from the palette, whatever the desktop's style.
  if (app.style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0) {
    QApplication::setStyle(QStringLiteral("Fusion"));
  }
  app.setPalette(dark ? buildDarkPalette(seed.seedColor) : buildLightPalette(seed.seedColor));
  app.setStyleSheet(applicationStyleSheet());
}

}  // namespace lirafon
