#pragma once

#include <QString>

namespace lirafon {

// One visible text in both of the program's languages.
struct TextPair {
  QString zh;
  QString en;

  bool operator==(const TextPair&) const = default;
};

// The Chinese text when the current locale's language is Chinese, else the English one.
QString localizedText(const TextPair& text);

}  // namespace lirafon
