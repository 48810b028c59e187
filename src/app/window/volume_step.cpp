#include "app/window/volume_step.h"

#include <algorithm>

#include "app/window/shell_playback.h"
#include "core/settings/app_settings.h"
#include "core/settings/player_settings.h"
#include "core/settings/settings_savers.h"

namespace lirafon {

double steppedVolume(double volume, double step) {
  return std::clamp(volume + step, 0.0, 1.0);
}

void stepVolume(double step, ShellPlayback& playback) {
  PlayerSettings& settings = appSettings().playerSettings();
  settings.volume = steppedVolume(settings.volume, step);
  savePlayerSettings();
  playback.applyVolume();
}

}  // namespace lirafon
