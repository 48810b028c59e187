#pragma once

#include "core/settings/json_writers.h"

namespace lirafon {

struct LyricsSettings {
  static constexpr const char* key = "lyrics";

  // Lyrics of fewer than 10 lines give no current lyric line.
  bool ignoreShortLyrics = false;

  static LyricsSettings fromJson(const Json& map);
  Json toJson() const;

  bool operator==(const LyricsSettings&) const = default;
};

}  // namespace lirafon
