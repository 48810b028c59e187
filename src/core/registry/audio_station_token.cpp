/*
 * Converts a session to and from JSON; writing keeps both keys but drops their values, so the
 * written object alone cannot restore the session.
 */
#include "core/registry/audio_station_token.h"

#include "core/registry/secret_member.h"

namespace lirafon {

OrderedJson AudioStationToken::toJson() const {
  OrderedJson json = OrderedJson::object();
  json["sid"] = nullptr;
  json["did"] = nullptr;
  return json;
}

AudioStationToken AudioStationToken::fromJson(const OrderedJson& json) {
  const JsonReader reader(json, "AudioStationToken");
  return AudioStationToken{requiredSecretText(reader, "sid"), reader.optionalText("did")};
}

}  // namespace lirafon
