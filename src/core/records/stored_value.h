#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace lirafon {

// Encodings that rows and stored JSON share: ISO 8601 date texts and "/a/b/" lists.

// 2024-01-31T08:05:09.000, with a final "Z" for a UTC value; other zones are written in local time.
QString storedDateText(const QDateTime& value);
// The value's date text, or a null QVariant when there is none.
QVariant storedDateOrNull(const std::optional<QDateTime>& value);
// The date-time of a stored text in local time; none when the text is not a date. A local time
// inside a daylight-saving gap reads as the time the clocks show once set forward past it.
std::optional<QDateTime> parseStoredDate(const QString& text);

// "/" before, between and after the items: ["a", "b"] is "/a/b/", [] is "//".
QString storedListText(const QStringList& items);
// The stored list, or a null QVariant when the list is empty.
QVariant storedListOrNull(const QStringList& items);
// Drops the first and last character of a text of two or more, then splits at "/";
// "//" gives one empty item.
QStringList parseStoredList(const QString& text);

}  // namespace lirafon
