#pragma once

#include "core/settings/json_writers.h"

namespace lirafon {

struct ReplayGainSettings {
  static constexpr const char* key = "replay_gain_settings";

  bool enable = false;
  // Album gain first (track gain when it is 0); false: track gain first.
  bool preferAlbumGain = true;
  // Decibels added to the gain; must be stored as a JSON double.
  double preAmplification = 0.0;

  static ReplayGainSettings fromJson(const Json& map);
  Json toJson() const;

  bool operator==(const ReplayGainSettings&) const = default;
};

}  // namespace lirafon
