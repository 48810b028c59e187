#include "servers/date_functions.h"

#include <QRegularExpression>

namespace lirafon {

namespace {

// Servers send up to seven fraction digits (Jellyfin) where Qt reads three.
QString withMilliseconds(QString text) {
  static const QRegularExpression fraction(QStringLiteral("([.,])(\\d{3})\\d+"));
  return text.replace(fraction, QStringLiteral(".\\2"));
}

std::optional<QDateTime> parseIso(const std::optional<QString>& text) {
  QString value = text.value_or(QString()).trimmed();
  if (value.size() > 10 && value.at(10) == QLatin1Char(' ')) {
    value[10] = QLatin1Char('T');
  }
  value = withMilliseconds(value);
  QDateTime parsed = QDateTime::fromString(value, Qt::ISODateWithMs);
  if (!parsed.isValid()) {
    parsed = QDateTime::fromString(value, Qt::ISODate);
  }
  if (!parsed.isValid()) {
    return std::nullopt;
  }
  return parsed;
}

}  // namespace

std::optional<QDateTime> parseLocalDateTime(const std::optional<QString>& text) {
  const auto parsed = parseIso(text);
  if (!parsed) {
    return std::nullopt;
  }
  return parsed->timeSpec() == Qt::LocalTime ? *parsed : parsed->toLocalTime();
}

QDateTime toLocalDateTime(const QDateTime& dateTime) {
  return dateTime.timeSpec() == Qt::UTC ? dateTime.toLocalTime() : dateTime;
}

std::optional<QDateTime> parseUtcDateTime(const std::optional<QString>& text) {
  const auto parsed = parseIso(text);
  if (!parsed) {
    return std::nullopt;
  }
  return parsed->timeSpec() == Qt::UTC ? *parsed : parsed->toUTC();
}

}  // namespace lirafon
