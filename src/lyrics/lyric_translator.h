#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/enums.h"

namespace lirafon {

struct TranslatedText {
  QString text;
};

// A service that translates one lyric line. Always held by a shared pointer: a running
// translation keeps its translator alive.
class LyricTranslator {
 public:
  virtual ~LyricTranslator() = default;

  virtual QCoro::Task<TranslatedText> translate(QString text, TargetLanguage target) = 0;
};

}  // namespace lirafon
