/*
 * Converts the replay gain group to and from JSON, with fallbacks that repeat the header's
 * defaults.
 */
#include "core/settings/replay_gain_settings.h"

namespace lirafon {

ReplayGainSettings ReplayGainSettings::fromJson(const Json& map) {
  const JsonReader members(map, key);
  ReplayGainSettings s;
  s.enable = members.boolOr("enable", false);
  s.preferAlbumGain = members.boolOr("preferAlbumGain", true);
  s.preAmplification = members.doubleOr("preAmplification", 0.0);
  return s;
}

// preAmplification stays a double, so a whole amount such as 3.0 is also written in the
// floating-point form that reading requires.
Json ReplayGainSettings::toJson() const {
  return {
      {"enable", enable},
      {"preferAlbumGain", preferAlbumGain},
      {"preAmplification", preAmplification},
  };
}

}  // namespace lirafon
