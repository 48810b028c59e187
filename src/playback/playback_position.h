#pragma once

#include <chrono>
#include <optional>

namespace lirafon {

// Where a player stands in its media, to the microsecond. `buffered` is the media time up to
// which data has been read ahead.
struct PlaybackPosition {
  std::chrono::microseconds position{0};
  std::chrono::microseconds buffered{0};
  std::chrono::microseconds duration{0};

  // The same buffered value at another position (and duration, when given).
  PlaybackPosition withPosition(std::chrono::microseconds newPosition,
                                std::optional<std::chrono::microseconds> newDuration = std::nullopt) const {
    return {newPosition, buffered, newDuration.value_or(duration)};
  }

  bool operator==(const PlaybackPosition&) const = default;
};

}  // namespace lirafon
