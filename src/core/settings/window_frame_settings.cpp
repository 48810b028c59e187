#include "core/settings/window_frame_settings.h"

namespace lirafon {

using namespace json_members;

WindowFrameSettings WindowFrameSettings::fromJson(const Json& map) {
  WindowFrameSettings s;
  s.width = optionalNumber(map, "width");
  s.height = optionalNumber(map, "height");
  return s;
}

Json WindowFrameSettings::toJson() const {
  return {
      {"width", number(width)},
      {"height", number(height)},
  };
}

}  // namespace lirafon
