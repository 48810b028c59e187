#include "core/settings/theme_settings.h"

namespace lirafon {

using namespace json_members;

ThemeSettings ThemeSettings::fromJson(const Json& map) {
  ThemeSettings s;
  s.themeType = enumOr(map, "themeType", ThemeType::defaultTheme);
  s.transparentWindow = boolOr(map, "transparentWindow", true);
  s.customBackground = optionalText(map, "customBackground");
  s.customBackgroundBlur = optionalDouble(map, "customBackgroundBlur");
  s.primaryColor = optionalInt64(map, "primaryColor");
  s.ignoreEmptyLine = boolOr(map, "ignoreEmptyLine", true);
  s.playingLyricColor = optionalInt64(map, "playingLyricColor");
  s.playingLyricTextSize = doubleOr(map, "playingLyricTextSize", 16.0);
  s.controllerStyle = enumOr(map, "controllerStyle", MusicControllerStyle::color);
  s.albumCoverStyle = enumOr(map, "albumCoverStyle", AlbumCoverStyle::circle);
  s.musicControllerOffset = intOr(map, "musicControllerOffset", 0);
  s.powerSaveMode = boolOr(map, "powerSaveMode", true);
  return s;
}

Json ThemeSettings::toJson() const {
  return {
      {"themeType", index(themeType)},
      {"transparentWindow", transparentWindow},
      {"customBackground", text(customBackground)},
      {"customBackgroundBlur", number(customBackgroundBlur)},
      {"primaryColor", number(primaryColor)},
      {"ignoreEmptyLine", ignoreEmptyLine},
      {"playingLyricColor", number(playingLyricColor)},
      {"playingLyricTextSize", playingLyricTextSize},
      {"controllerStyle", index(controllerStyle)},
      {"albumCoverStyle", index(albumCoverStyle)},
      {"musicControllerOffset", musicControllerOffset},
      {"powerSaveMode", powerSaveMode},
  };
}

}  // namespace lirafon
