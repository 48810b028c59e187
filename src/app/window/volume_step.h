#pragma once

namespace lirafon {

class ShellPlayback;

// The volume one step (±0.1) from `volume`, kept within 0 and 1.
double steppedVolume(double volume, double step);
// Steps the stored volume, saves the player settings and lets the players apply it.
void stepVolume(double step, ShellPlayback& playback);

}  // namespace lirafon
