#pragma once

#include "core/records/audio_info.h"
#include "core/settings/replay_gain_settings.h"

namespace lirafon {

class AudioPlayer;

struct OutputVolume {
  double level = 1.0;
  // Whether replay gain lowered (or kept) the level.
  bool gainApplied = false;
};

// The user's volume, scaled by the song's replay gain when that is on: the preferred gain (the
// other one when it is 0) plus the pre-amplification, as a factor capped at 1, so replay gain
// only ever lowers the level. No song, replay gain off or a gain of 0: the volume.
OutputVolume outputVolumeFor(double volume, const ReplayGainSettings& settings, const AudioInfo* song);

// The level `player` is to play at now: the settings' volume and replay gain for the current
// song of its controller's queue.
double computeOutputVolume(const AudioPlayer& player);

}  // namespace lirafon
