/*
 * Reads and writes the lyrics group as JSON; a missing member reads as false, the same value a
 * default-built group has.
 */
#include "core/settings/lyrics_settings.h"

namespace lirafon {

LyricsSettings LyricsSettings::fromJson(const Json& map) {
  const JsonReader members(map, key);
  LyricsSettings s;
  s.ignoreShortLyrics = members.boolOr("ignoreShortLyrics", false);
  return s;
}

Json LyricsSettings::toJson() const {
  Json map = Json::object();
  map["ignoreShortLyrics"] = ignoreShortLyrics;
  return map;
}

}  // namespace lirafon
