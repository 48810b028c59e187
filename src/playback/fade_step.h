#pragma once

#include <chrono>

namespace lirafon {

// The wait between two 0.01 steps of a fade to `target`: a whole fade lasts about 350 ms, or the
// rest of the song when less remains; 0 when the target is 0.
std::chrono::milliseconds fadeStepFor(std::chrono::milliseconds remaining, double target);

}  // namespace lirafon
