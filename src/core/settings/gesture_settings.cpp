/*
 * Maps the gesture switches to and from stored JSON, with the same member names in both methods.
 */
#include "core/settings/gesture_settings.h"

namespace lirafon {

// The false fallbacks repeat the struct's initialisers; a default changed in one place must change
// in the other.
GestureSettings GestureSettings::fromJson(const Json& map) {
  const JsonReader members(map, key);
  GestureSettings s;
  s.doubleTapBarCover = members.boolOr("doubleTapBarCover", false);
  s.doubleTapBarLyric = members.boolOr("doubleTapBarLyric", false);
  s.doubleTapNowPlayingList = members.boolOr("doubleTapNowPlayingList", false);
  s.preferTranslationLyricBar = members.boolOr("preferTranslationLyricBar", false);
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
