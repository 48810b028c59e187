/*
 * Maps the screen switch to and from stored JSON; the fallback in fromJson repeats the struct's
 * initialiser, true.
 */
#include "core/settings/display_settings.h"

namespace lirafon {

DisplaySettings DisplaySettings::fromJson(const Json& map) {
  const JsonReader members(map, key);
  DisplaySettings s;
  s.autoWakeScreen = members.boolOr("autoWakeScreen", true);
  return s;
}

Json DisplaySettings::toJson() const {
  Json map = Json::object();
  map["autoWakeScreen"] = autoWakeScreen;
  return map;
}

}  // namespace lirafon
