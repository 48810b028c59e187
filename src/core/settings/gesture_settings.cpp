#include "core/settings/gesture_settings.h"

namespace lirafon {

using namespace json_members;

GestureSettings GestureSettings::fromJson(const Json& map) {
  GestureSettings s;
  s.doubleTapBarCover = boolOr(map, "doubleTapBarCover", false);
  s.doubleTapBarLyric = boolOr(map, "doubleTapBarLyric", false);
  s.doubleTapNowPlayingList = boolOr(map, "doubleTapNowPlayingList", false);
  s.preferTranslationLyricBar = boolOr(map, "preferTranslationLyricBar", false);
  return s;
}

Json GestureSettings::toJson() const {
  return {
      {"doubleTapBarCover", doubleTapBarCover},
      {"doubleTapBarLyric", doubleTapBarLyric},
      {"doubleTapNowPlayingList", doubleTapNowPlayingList},
      {"preferTranslationLyricBar", preferTranslationLyricBar},
  };
}

}  // namespace lirafon
