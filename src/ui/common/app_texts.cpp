/*
 * Picks Chinese or English from the default QLocale, read anew on each call; zh_CN and zh_TW both
 * count as Chinese.
 */
#include "ui/common/app_texts.h"

#include <QLocale>

namespace lirafon {

bool isChineseLocale() {
  return QLocale().language() == QLocale::Chinese;
}

QString tr2(const QString& zh, const QString& en) {
  return isChineseLocale() ? zh : en;
}

QString textOf(const TextPair& pair) {
  return tr2(pair.zh, pair.en);
}

}  // namespace lirafon
