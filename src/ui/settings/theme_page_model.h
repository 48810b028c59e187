#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "app/app_theme.h"
#include "core/enums.h"
#include "core/text_pair.h"

namespace lirafon {

// What a theme change reaches beyond the settings: the theme the application uses now, the root
// view that re-themes the application, and the listeners of the appearance (the shell's
// background).
struct ThemeServices {
  std::function<QColor()> currentSeedColor;
  std::function<void(const ThemeSeed&)> applyTheme;
  std::function<void()> notifyAppearance;

  // The root view's theme and the main window's appearance notifier.
  static ThemeServices ofProcess();
};

// One entry of the primary colour menu; "Default" has no colour.
struct PrimaryColorChoice {
  TextPair label;
  std::optional<QRgb> color;
};

const QList<PrimaryColorChoice>& primaryColorChoices();

// The theme page's four settings of the `theme_settings` group. Each choice is made in the live
// group, saved whole at once and applied: a theme type or colour re-themes the application at
// once (the type also redraws the shell's background), the cover style and battery-save mode
// reach the open views through SettingsChangedEvent. `changed` after each.
class ThemePageModel : public QObject {
  Q_OBJECT

 public:
  explicit ThemePageModel(ThemeServices services, QObject* parent = nullptr);

  ThemeType themeType() const;
  // Keeps the seed colour in use.
  void setThemeType(ThemeType type);
  // None for "Default", which seeds the theme with the built-in colour.
  std::optional<QRgb> primaryColor() const;
  void setPrimaryColor(std::optional<QRgb> color);
  AlbumCoverStyle albumCoverStyle() const;
  void setAlbumCoverStyle(AlbumCoverStyle style);
  bool powerSaveMode() const;
  void setPowerSaveMode(bool on);
  // The custom background is drawn with the default theme only, and offered only then.
  bool showsCustomBackground() const;

 signals:
  void changed();

 private:
  ThemeServices services_;
};

}  // namespace lirafon
