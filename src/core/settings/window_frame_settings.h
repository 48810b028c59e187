#pragma once

#include <optional>

#include "core/settings/json_writers.h"

namespace lirafon {

// The main window's last size; the window set-up uses 1000 x 600 for a member that is none.
struct WindowFrameSettings {
  static constexpr const char* key = "window_frame_settings";

  std::optional<double> width;
  std::optional<double> height;

  // Accepts any JSON number for both members.
  static WindowFrameSettings fromJson(const Json& map);
  Json toJson() const;

  bool operator==(const WindowFrameSettings&) const = default;
};

}  // namespace lirafon
