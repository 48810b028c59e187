/*
 * Converts the player group to and from JSON, for the preferences and for the desktop-lyrics
 * window's state message. Reading is more lenient than writing: several numbers are accepted as
 * text, while toJson() writes plain JSON numbers. A group read from older text values is thus
 * normalized by its next save.
 */
#include "core/settings/player_settings.h"

namespace lirafon {

using namespace json_writers;

PlayerSettings PlayerSettings::fromJson(const Json& map) {
  const JsonReader members(map, key);
  const PlayerSettings d;
  PlayerSettings s;
  s.enableLockLyric = members.boolOr("enableLockLyric", d.enableLockLyric);
  s.enableStatusBarLyric = members.boolOr("enableStatusBarLyric", d.enableStatusBarLyric);
  s.enableDesktopLyric = members.boolOr("enableDesktopLyric", d.enableDesktopLyric);
  // The fallback is the literal index 0, not the member default from "d"; the two agree only while
  // singleLine is the first enumerator.
  s.desktopLyricDisplayType =
      enumFromIndex<DesktopLyricDisplayType>(members.intFromText("desktopLyricDisplayType", 0));
  // Accepts 20, 20.0 and "20" alike; a strict double read would not suit the integers and texts
  // that older settings may hold.
  s.desktopLyricOffset = members.doubleFromText("desktopLyricOffset", d.desktopLyricOffset);
  s.desktopLyricTextSize = members.doubleFromText("desktopLyricTextSize", d.desktopLyricTextSize);
  // Needs 64 bits: the default, opaque white 0xFFFFFFFF, is 4294967295 and exceeds the 2147483647
  // that a 32-bit int can hold.
  s.desktopLyricTextColor = members.int64Or("desktopLyricTextColor", d.desktopLyricTextColor);
  s.desktopLyricOpacity = members.doubleFromText("desktopLyricOpacity", d.desktopLyricOpacity);
  s.enableSystemStatusBarLyric =
      members.boolOr("enableSystemStatusBarLyric", d.enableSystemStatusBarLyric);
  s.showAllSongList = members.boolOr("showAllSongList", d.showAllSongList);
  s.privacyVersion = members.intOr("privacyVersion", d.privacyVersion);
  s.stopWhenSongFinished = members.boolOr("stopWhenSongFinished", d.stopWhenSongFinished);
  s.autoPlayOnStart = members.boolOr("autoPlayOnStart", d.autoPlayOnStart);
  s.macStatusBarWidth = members.intOr("macStatusBarWidth", d.macStatusBarWidth);
  s.longAudioMinDuration = members.intOr("longAudioMinDuration", d.longAudioMinDuration);
  s.excludeLongAudio = members.boolOr("excludeLongAudio", d.excludeLongAudio);
  s.saveLongAudioProgress = members.boolOr("saveLongAudioProgress", d.saveLongAudioProgress);
  s.volume = members.doubleFromText("volume", d.volume);
  return s;
}

// A new member needs a line here and one in fromJson() under the same name; left out here, its
// value would be lost at the next start and would not reach the desktop-lyrics window.
Json PlayerSettings::toJson() const {
  return {
      {"enableLockLyric", enableLockLyric},
      {"enableStatusBarLyric", enableStatusBarLyric},
      {"enableDesktopLyric", enableDesktopLyric},
      {"desktopLyricDisplayType", index(desktopLyricDisplayType)},
      {"desktopLyricOffset", desktopLyricOffset},
      {"desktopLyricTextSize", desktopLyricTextSize},
      {"desktopLyricTextColor", desktopLyricTextColor},
      {"desktopLyricOpacity", desktopLyricOpacity},
      {"enableSystemStatusBarLyric", enableSystemStatusBarLyric},
      {"showAllSongList", showAllSongList},
      {"privacyVersion", privacyVersion},
      {"stopWhenSongFinished", stopWhenSongFinished},
      {"autoPlayOnStart", autoPlayOnStart},
      {"macStatusBarWidth", macStatusBarWidth},
      {"longAudioMinDuration", longAudioMinDuration},
      {"excludeLongAudio", excludeLongAudio},
      {"saveLongAudioProgress", saveLongAudioProgress},
      {"volume", volume},
  };
}

}  // namespace lirafon
