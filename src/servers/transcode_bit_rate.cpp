/*
 * Maps each quality through a switch; standard and unknown break out to the 192 at the end, as
 * would a value outside the enumeration.
 */
#include "servers/transcode_bit_rate.h"

namespace lirafon {

std::optional<int> transcodeKilobitsOf(AudioQuality quality) {
  switch (quality) {
    case AudioQuality::origin:
      return std::nullopt;
    case AudioQuality::high:
      return 320;
    case AudioQuality::higher:
      return 256;
    case AudioQuality::low:
      return 128;
    case AudioQuality::standard:
    case AudioQuality::unknown:
      break;
  }
  return 192;
}

}  // namespace lirafon
