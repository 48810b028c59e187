#include "core/text_pair.h"

#include <QLocale>

namespace lirafon {

QString localizedText(const TextPair& text) {
  return QLocale().language() == QLocale::Chinese ? text.zh : text.en;
}

}  // namespace lirafon
