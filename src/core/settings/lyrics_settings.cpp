#include "core/settings/lyrics_settings.h"

namespace lirafon {

using namespace json_members;

LyricsSettings LyricsSettings::fromJson(const Json& map) {
  LyricsSettings s;
  s.ignoreShortLyrics = boolOr(map, "ignoreShortLyrics", false);
  return s;
}

Json LyricsSettings::toJson() const {
  Json map = Json::object();
  map["ignoreShortLyrics"] = ignoreShortLyrics;
  return map;
}

}  // namespace lirafon
