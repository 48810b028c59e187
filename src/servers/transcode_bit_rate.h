#pragma once

#include <optional>

#include "core/enums.h"

namespace lirafon {

// The bit rate in kbit/s that a server transcodes to for `quality`: 320, 256, 192 or 128; none
// for the original file. A quality the program does not know gets the standard 192.
std::optional<int> transcodeKilobitsOf(AudioQuality quality);

}  // namespace lirafon
