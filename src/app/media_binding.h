#pragma once

namespace lirafon {

// Prepares libmpv for the players: the C numeric locale it needs, and one handle created and
// destroyed to prove the library works. False, after printing how to install it, when it does
// not.
bool initMediaBinding();

}  // namespace lirafon
