#pragma once

#include "core/enums.h"
#include "core/settings/json_writers.h"

namespace lirafon {

// Lyric displays outside the main window, long audio, sleep timer, start-up and volume.
// The desktop-lyrics window receives this group inside its state message in the same form.
struct PlayerSettings {
  static constexpr const char* key = "player_settings";

  bool enableLockLyric = false;
  bool enableStatusBarLyric = false;
  bool enableDesktopLyric = false;
  DesktopLyricDisplayType desktopLyricDisplayType = DesktopLyricDisplayType::singleLine;
  double desktopLyricOffset = 20.0;
  double desktopLyricTextSize = 14.0;
  // 32-bit ARGB.
  qint64 desktopLyricTextColor = 0xFFFFFFFFLL;
  double desktopLyricOpacity = 1.0;
  bool enableSystemStatusBarLyric = false;
  bool showAllSongList = false;
  int privacyVersion = 1;
  bool stopWhenSongFinished = false;
  bool autoPlayOnStart = false;
  int macStatusBarWidth = 300;
  // Minutes.
  int longAudioMinDuration = 7;
  bool excludeLongAudio = false;
  bool saveLongAudioProgress = false;
  double volume = 1.0;

  // The display type and the four doubles are read through their text form, so integers and
  // numeric texts written by earlier versions are accepted.
  static PlayerSettings fromJson(const Json& map);
  Json toJson() const;

  bool operator==(const PlayerSettings&) const = default;
};

}  // namespace lirafon
