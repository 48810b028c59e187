/*
 * Chooses between the Chinese and English text at each call, so a changed default locale affects
 * the next call.
 */
#include "core/text_pair.h"

#include <QLocale>

namespace lirafon {

bool isChineseLocale() {
  return QLocale().language() == QLocale::Chinese;
}

QString tr2(const QString& zh, const QString& en) {
  return isChineseLocale() ? zh : en;
}

QString textOf(const TextPair& text) {
  return tr2(text.zh, text.en);
}

}  // namespace lirafon
