#pragma once

#include <QString>

namespace lirafon {

// A text of `length` characters, each drawn independently and uniformly from the 62 letters
// and digits, from the system's cryptographic random source (ids and salts travel to servers).
QString randomSalt(int length);

}  // namespace lirafon
