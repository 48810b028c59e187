#include "core/settings/replay_gain_settings.h"

namespace lirafon {

using namespace json_members;

ReplayGainSettings ReplayGainSettings::fromJson(const Json& map) {
  ReplayGainSettings s;
  s.enable = boolOr(map, "enable", false);
  s.preferAlbumGain = boolOr(map, "preferAlbumGain", true);
  s.preAmplification = doubleOr(map, "preAmplification", 0.0);
  return s;
}

Json ReplayGainSettings::toJson() const {
  return {
      {"enable", enable},
      {"preferAlbumGain", preferAlbumGain},
      {"preAmplification", preAmplification},
  };
}

}  // namespace lirafon
