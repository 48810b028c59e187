/*
 * Converts the window size to and from JSON; width and height are independent, so one may be none
 * while the other is set.
 */
#include "core/settings/window_frame_settings.h"

namespace lirafon {

using namespace json_writers;

WindowFrameSettings WindowFrameSettings::fromJson(const Json& map) {
  const JsonReader members(map, key);
  WindowFrameSettings s;
  s.width = members.optionalNumber("width");
  s.height = members.optionalNumber("height");
  return s;
}

Json WindowFrameSettings::toJson() const {
  return {
      {"width", number(width)},
      {"height", number(height)},
  };
}

}  // namespace lirafon
