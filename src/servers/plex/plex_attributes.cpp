/*
 * Gives typed access to the text attributes of one element. Each getter looks the attribute up by
 * name and then decides separately what absence and unreadable text mean, which is why the
 * integer, optional and date forms differ. Integers and epoch seconds share one parser, and epoch
 * values go through a free function that also works on text from elsewhere.
 */
#include "servers/plex/plex_attributes.h"

#include <stdexcept>

#include "servers/date_functions.h"

namespace lirafon {

namespace {

// The range of a date-time in milliseconds that every platform can hold.
constexpr qint64 kMaxEpochMilliseconds = 8'640'000'000'000'000;

// The whole text has to be a number that fits 64 bits: "12.5", "12px", an empty text and an
// overflowing value all give none.
std::optional<qint64> decimalInteger(const QString& text) {
  bool ok = false;
  const qint64 value = text.toLongLong(&ok, 10);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

[[noreturn]] void failInteger(QStringView name, const QString& value) {
  throw XmlFormatError(QStringLiteral("Plex attribute \"%1\" is not an integer: \"%2\"")
                           .arg(name, value.left(40))
                           .toStdString());
}

}  // namespace

QString PlexAttributes::text(QStringView name, const QString& fallback) const {
  return element_.attribute(name).value_or(fallback);
}

qint64 PlexAttributes::integer(QStringView name, qint64 fallback) const {
  const std::optional<QString> value = element_.attribute(name);
  if (!value) {
    return fallback;
  }
  const std::optional<qint64> parsed = decimalInteger(*value);
  if (!parsed) {
    failInteger(name, *value);
  }
  return *parsed;
}

std::optional<qint64> PlexAttributes::integerOrNone(QStringView name, qint64 fallback) const {
  const std::optional<QString> value = element_.attribute(name);
  // The fallback stands for absence only: with a fallback of 0, a missing attribute gives 0 while
  // "abc" gives none.
  return value ? decimalInteger(*value) : std::optional<qint64>(fallback);
}

double PlexAttributes::decimal(QStringView name) const {
  const std::optional<QString> value = element_.attribute(name);
  if (!value) {
    return 0.0;
  }
  bool ok = false;
  const double parsed = value->toDouble(&ok);
  return ok ? parsed : 0.0;
}

bool PlexAttributes::flag(QStringView name) const {
  return element_.attribute(name) == u"1";
}

QStringList PlexAttributes::list(QStringView name) const {
  const std::optional<QString> value = element_.attribute(name);
  // An attribute that is present but empty gives a list holding one empty string, not an empty
  // list.
  return value ? value->split(QLatin1Char(',')) : QStringList{};
}

std::optional<QDateTime> PlexAttributes::epoch(QStringView name) const {
  return plexEpochToDateTime(element_.attribute(name));
}

QDateTime PlexAttributes::epochOrNow(QStringView name) const {
  // The current time replaces only an absent or empty value; malformed or out-of-range seconds
  // still throw from epoch().
  return epoch(name).value_or(QDateTime::currentDateTime());
}

QDateTime PlexAttributes::dateTextOrNow(QStringView name) const {
  return parseLocalDateTime(element_.attribute(name)).value_or(QDateTime::currentDateTime());
}

std::optional<QDateTime> plexEpochToDateTime(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) {
    return std::nullopt;
  }
  const std::optional<qint64> seconds = decimalInteger(*text);
  if (!seconds) {
    failInteger(u"epoch seconds", *text);
  }
  // Compared in seconds, so that the product cannot overflow.
  if (*seconds > kMaxEpochMilliseconds / 1000 || *seconds < -kMaxEpochMilliseconds / 1000) {
    throw std::range_error("Invalid value for millisecondsSinceEpoch: " + text->left(40).toStdString());
  }
  // Both limits are accepted: 8,640,000,000,000 seconds becomes exactly the largest permitted
  // millisecond count.
  return QDateTime::fromMSecsSinceEpoch(*seconds * 1000);
}

}  // namespace lirafon
