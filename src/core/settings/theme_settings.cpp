/*
 * Converts the theme choices to and from the JSON object kept under the group's key, with optional
 * members passed through as optionals.
 */
#include "core/settings/theme_settings.h"

namespace lirafon {

using namespace json_writers;

ThemeSettings ThemeSettings::fromJson(const Json& map) {
  const JsonReader members(map, key);
  ThemeSettings s;
  // The fallbacks here repeat the initialisers in the header. A default changed in one place must
  // be changed in the other, or a new store and a stored group lacking the member would differ.
  s.themeType = members.enumOr("themeType", ThemeType::defaultTheme);
  s.transparentWindow = members.boolOr("transparentWindow", true);
  // No fallback is passed for the optional members: none is a state of its own, and toJson hands
  // it on unchanged.
  s.customBackground = members.optionalText("customBackground");
  s.customBackgroundBlur = members.optionalDouble("customBackgroundBlur");
  s.primaryColor = members.optionalInteger("primaryColor");
  s.ignoreEmptyLine = members.boolOr("ignoreEmptyLine", true);
  s.playingLyricColor = members.optionalInteger("playingLyricColor");
  s.playingLyricTextSize = members.doubleOr("playingLyricTextSize", 16.0);
  s.controllerStyle = members.enumOr("controllerStyle", MusicControllerStyle::color);
  s.albumCoverStyle = members.enumOr("albumCoverStyle", AlbumCoverStyle::circle);
  s.musicControllerOffset = members.intOr("musicControllerOffset", 0);
  s.powerSaveMode = members.boolOr("powerSaveMode", true);
  return s;
}

Json ThemeSettings::toJson() const {
  // An unset optional still gets its member here, since the list names each one whatever its
  // value.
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
