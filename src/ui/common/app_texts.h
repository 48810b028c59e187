#pragma once

#include <QString>

#include "core/text_pair.h"

namespace lirafon {

// Whether the program speaks Chinese: the default locale's language is Chinese. Every visible
// text is a Chinese and English pair chosen by it when the text is made.
bool isChineseLocale();

QString tr2(const QString& zh, const QString& en);
QString textOf(const TextPair& pair);

}  // namespace lirafon
