/*
 * Converts the group of debug mode, update host and feedback targets to and from JSON.
 */
#include "core/settings/other_settings.h"

namespace lirafon {

using namespace json_writers;

OtherSettings OtherSettings::fromJson(const Json& map) {
  const JsonReader members(map, key);
  // Supplies the fallbacks for the two feedback texts, so their defaults live in the header alone;
  // the two optional members take no fallback, which keeps "not set" apart from a chosen value.
  const OtherSettings d;
  OtherSettings s;
  s.debugMode = members.optionalBool("debugMode");
  s.updateFileHost = members.optionalText("updateFileHost");
  s.feedbackEmail = members.textOr("feedbackEmail", d.feedbackEmail);
  s.issuePageUrl = members.textOr("issuePageUrl", d.issuePageUrl);
  return s;
}

Json OtherSettings::toJson() const {
  Json map = Json::object();
  map["debugMode"] = flag(debugMode);
  map["updateFileHost"] = text(updateFileHost);
  map["feedbackEmail"] = text(feedbackEmail);
  map["issuePageUrl"] = text(issuePageUrl);
  return map;
}

}  // namespace lirafon
