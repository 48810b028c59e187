#include "playback/fade_step.h"

#include <algorithm>

namespace lirafon {

std::chrono::milliseconds fadeStepFor(std::chrono::milliseconds remaining, double target) {
  if (target <= 0) {
    return std::chrono::milliseconds(0);
  }
  const auto span = static_cast<double>(std::clamp<qint64>(remaining.count(), 0, 350));
  return std::chrono::milliseconds(static_cast<qint64>(span / (target * 100.0)));
}

}  // namespace lirafon
