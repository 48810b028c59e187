#pragma once

#include <QString>

namespace lirafon {

// One visible text in both of the program's languages.
struct TextPair {
  QString zh;
  QString en;

  bool operator==(const TextPair&) const = default;
};

}  // namespace lirafon
