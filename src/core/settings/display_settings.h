#pragma once

#include "core/settings/json_writers.h"

namespace lirafon {

struct DisplaySettings {
  static constexpr const char* key = "display_settings";

  // The now-playing page keeps the screen awake.
  bool autoWakeScreen = true;

  static DisplaySettings fromJson(const Json& map);
  Json toJson() const;

  bool operator==(const DisplaySettings&) const = default;
};

}  // namespace lirafon
