#include "core/settings/other_settings.h"

namespace lirafon {

using namespace json_writers;

OtherSettings OtherSettings::fromJson(const Json& map) {
  const JsonReader members(map, key);
  OtherSettings s;
  s.debugMode = members.optionalBool("debugMode");
  s.updateFileHost = members.optionalText("updateFileHost");
  return s;
}

Json OtherSettings::toJson() const {
  Json map = Json::object();
  map["debugMode"] = flag(debugMode);
  map["updateFileHost"] = text(updateFileHost);
  return map;
}

}  // namespace lirafon
