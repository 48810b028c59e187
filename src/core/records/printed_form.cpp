#include "core/records/printed_form.h"

#include <charconv>
#include <cmath>

#include "core/records/stored_value.h"

namespace lirafon {

QString printedValue(const QString& value) {
  return value;
}

QString printedValue(const char* value) {
  return QString::fromUtf8(value);
}

QString printedValue(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString printedValue(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  QString text = QString::fromLatin1(buffer, result.ptr - buffer);
  if (!text.contains('.') && !text.contains('e')) text += QStringLiteral(".0");
  return text;
}

QString printedValue(const QDateTime& value) {
  QString text = storedDateText(value);
  const qsizetype separator = text.indexOf('T');
  if (separator >= 0) text[separator] = ' ';
  return text;
}

QString printedValue(const QStringList& value) {
  return value.join('/');
}

}  // namespace lirafon
