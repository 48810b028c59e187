#pragma once

#include <QString>

namespace lirafon {

// The text with every fractional time tag moved by the offset: a positive offset makes the
// lines appear earlier. Times that would fall below zero become 0, 1, 2 … ms in their order, so
// the lines keep their order; tags of one time keep one time. Plain tags ("[00:05]") and
// everything outside the tags stay as they are. Returns the text itself for an offset of 0 or
// a text without fractional tags.
QString applyLyricOffset(const QString& text, qint64 offset);

}  // namespace lirafon
