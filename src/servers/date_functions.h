#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace lirafon {

// The date readers every kind's parsers share. A text "parses" when it is an ISO 8601 date,
// with or without time, fraction (any number of digits) and offset; a space may stand for "T".

// None reads as the empty text; no date gives none; a UTC or offset time becomes the same
// instant in local time; a local time is kept.
std::optional<QDateTime> parseLocalDateTime(const std::optional<QString>& text);
// A UTC date-time becomes the same instant in local time; any other is kept.
QDateTime toLocalDateTime(const QDateTime& dateTime);
// None reads as the empty text; no date gives none; a local time becomes the same instant in
// UTC; a UTC time is kept.
std::optional<QDateTime> parseUtcDateTime(const std::optional<QString>& text);

}  // namespace lirafon
