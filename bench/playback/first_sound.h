#pragma once

namespace lirafon {

// Prints how long the first play of a session takes from the press on a song to its first sound,
// and a later play beside it, each run in a fresh process of its own (libmpv loads once per
// process). Runs before any application object exists, since it forks.
void reportFirstSound();

}  // namespace lirafon
