#include "core/settings/other_settings.h"

namespace lirafon {

using namespace json_members;

OtherSettings OtherSettings::fromJson(const Json& map) {
  OtherSettings s;
  s.debugMode = optionalBool(map, "debugMode");
  return s;
}

Json OtherSettings::toJson() const {
  Json map = Json::object();
  map["debugMode"] = flag(debugMode);
  return map;
}

}  // namespace lirafon
