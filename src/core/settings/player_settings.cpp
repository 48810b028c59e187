#include "core/settings/player_settings.h"

namespace lirafon {

using namespace json_members;

PlayerSettings PlayerSettings::fromJson(const Json& map) {
  const PlayerSettings d;
  PlayerSettings s;
  s.enableLockLyric = boolOr(map, "enableLockLyric", d.enableLockLyric);
  s.enableStatusBarLyric = boolOr(map, "enableStatusBarLyric", d.enableStatusBarLyric);
  s.enableDesktopLyric = boolOr(map, "enableDesktopLyric", d.enableDesktopLyric);
  s.desktopLyricDisplayType =
      enumFromIndex<DesktopLyricDisplayType>(intFromText(map, "desktopLyricDisplayType", 0));
  s.desktopLyricOffset = doubleFromText(map, "desktopLyricOffset", d.desktopLyricOffset);
  s.desktopLyricTextSize = doubleFromText(map, "desktopLyricTextSize", d.desktopLyricTextSize);
  s.desktopLyricTextColor = int64Or(map, "desktopLyricTextColor", d.desktopLyricTextColor);
  s.desktopLyricOpacity = doubleFromText(map, "desktopLyricOpacity", d.desktopLyricOpacity);
  s.enableSystemStatusBarLyric =
      boolOr(map, "enableSystemStatusBarLyric", d.enableSystemStatusBarLyric);
  s.showAllSongList = boolOr(map, "showAllSongList", d.showAllSongList);
  s.privacyVersion = intOr(map, "privacyVersion", d.privacyVersion);
  s.stopWhenSongFinished = boolOr(map, "stopWhenSongFinished", d.stopWhenSongFinished);
  s.autoPlayOnStart = boolOr(map, "autoPlayOnStart", d.autoPlayOnStart);
  s.macStatusBarWidth = intOr(map, "macStatusBarWidth", d.macStatusBarWidth);
  s.longAudioMinDuration = intOr(map, "longAudioMinDuration", d.longAudioMinDuration);
  s.excludeLongAudio = boolOr(map, "excludeLongAudio", d.excludeLongAudio);
  s.saveLongAudioProgress = boolOr(map, "saveLongAudioProgress", d.saveLongAudioProgress);
  s.volume = doubleFromText(map, "volume", d.volume);
  return s;
}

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
