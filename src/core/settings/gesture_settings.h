#pragma once

#include "core/settings/json_writers.h"

namespace lirafon {

// Double-tap shortcuts of the control bar and the second lyric line's choice.
struct GestureSettings {
  static constexpr const char* key = "gesture_settings";

  bool doubleTapBarCover = false;
  bool doubleTapBarLyric = false;
  bool doubleTapNowPlayingList = false;
  bool preferTranslationLyricBar = false;

  static GestureSettings fromJson(const Json& map);
  Json toJson() const;

  bool operator==(const GestureSettings&) const = default;
};

}  // namespace lirafon
