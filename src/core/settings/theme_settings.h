#pragma once

#include <QString>

#include <optional>

#include "core/enums.h"
#include "core/settings/json_writers.h"

namespace lirafon {

struct ThemeSettings {
  static constexpr const char* key = "theme_settings";

  ThemeType themeType = ThemeType::defaultTheme;
  bool transparentWindow = true;
  // Path of the background image; used with `defaultTheme` only.
  std::optional<QString> customBackground;
  std::optional<double> customBackgroundBlur;
  // Seed colour, 32-bit ARGB; none gives the program's default seed colour.
  std::optional<qint64> primaryColor;
  bool ignoreEmptyLine = true;
  // 32-bit ARGB. A new store starts with opaque white; a stored group without it reads none.
  std::optional<qint64> playingLyricColor = 0xFFFFFFFFLL;
  double playingLyricTextSize = 16.0;
  MusicControllerStyle controllerStyle = MusicControllerStyle::color;
  AlbumCoverStyle albumCoverStyle = AlbumCoverStyle::circle;
  // Logical pixels added to the space kept for the music controller bar.
  int musicControllerOffset = 0;
  bool powerSaveMode = true;

  // "customBackgroundBlur" and "playingLyricTextSize" must be JSON doubles.
  static ThemeSettings fromJson(const Json& map);
  Json toJson() const;

  bool operator==(const ThemeSettings&) const = default;
};

}  // namespace lirafon
