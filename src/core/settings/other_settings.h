#pragma once

#include <optional>

#include "core/settings/json_writers.h"

namespace lirafon {

struct OtherSettings {
  static constexpr const char* key = "other";

  // Developer mode: the log level is debug when true, info otherwise.
  std::optional<bool> debugMode;

  static OtherSettings fromJson(const Json& map);
  Json toJson() const;

  bool operator==(const OtherSettings&) const = default;
};

}  // namespace lirafon
