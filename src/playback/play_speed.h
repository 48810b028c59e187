#pragma once

#include <algorithm>

namespace lirafon {

// The playback rates the program sets, from the speed dialog or the media session: never 0 (a
// slider dragged to its start gives the lowest), at most twice the normal speed. The rate is
// not stored: a restart plays at 1.0 again.
inline constexpr double kMinimumPlaySpeed = 0.1;
inline constexpr double kMaximumPlaySpeed = 2.0;

inline double clampPlaySpeed(double speed) {
  return std::clamp(speed, kMinimumPlaySpeed, kMaximumPlaySpeed);
}

}  // namespace lirafon
