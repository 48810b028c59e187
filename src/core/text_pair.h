#pragma once

#include <QString>

namespace lirafon {

// One visible text in both of the program's languages.
struct TextPair {
  QString zh;
  QString en;

  bool operator==(const TextPair&) const = default;
};

// Every visible text of the program is a Chinese and English pair written where it is used;
// there are no translation files. The Chinese text is shown when the language of the default
// locale (the system's, unless a test or the user's choice set another) is Chinese.
bool isChineseLocale();
QString tr2(const QString& zh, const QString& en);
QString textOf(const TextPair& text);

}  // namespace lirafon
