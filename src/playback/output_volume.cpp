#include "playback/output_volume.h"

#include <algorithm>
#include <cmath>

#include "core/logger.h"
#include "core/settings/app_settings.h"
#include "core/settings/player_settings.h"
#include "playback/audio_player.h"
#include "playback/playback_controller.h"

namespace lirafon {

namespace {

double preferredGain(const ReplayGainSettings& settings, const AudioInfo& song) {
  if (settings.preferAlbumGain) {
    return song.albumGain != 0.0 ? song.albumGain : song.trackGain;
  }
  return song.trackGain != 0.0 ? song.trackGain : song.albumGain;
}

}  // namespace

OutputVolume outputVolumeFor(double volume, const ReplayGainSettings& settings, const AudioInfo* song) {
  if (song == nullptr || !settings.enable) {
    return {volume, false};
  }
  const double gain = preferredGain(settings, *song);
  if (gain == 0.0) {
    return {volume, false};
  }
  const double factor = std::clamp(std::pow(10.0, (gain + settings.preAmplification) / 20.0), 0.0, 1.0);
  return {volume * factor, true};
}

double computeOutputVolume(const AudioPlayer& player) {
  const std::optional<AudioInfo> song = player.controller().currentQueueSong();
  const OutputVolume volume = outputVolumeFor(appSettings().playerSettings().volume,
                                              appSettings().replayGainSettings(),
                                              song ? &*song : nullptr);
  if (volume.gainApplied) {
    logDebug(QStringLiteral("当前音量：") + QString::number(volume.level));
  }
  return volume.level;
}

}  // namespace lirafon
