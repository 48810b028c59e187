#include "core/settings/display_settings.h"

namespace lirafon {

using namespace json_members;

DisplaySettings DisplaySettings::fromJson(const Json& map) {
  DisplaySettings s;
  s.autoWakeScreen = boolOr(map, "autoWakeScreen", true);
  return s;
}

Json DisplaySettings::toJson() const {
  Json map = Json::object();
  map["autoWakeScreen"] = autoWakeScreen;
  return map;
}

}  // namespace lirafon
