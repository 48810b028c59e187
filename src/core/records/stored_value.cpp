#include "core/records/stored_value.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <iterator>

namespace lirafon {
namespace {

QString yearText(int year) {
  if (year >= -9999 && year <= 9999) {
    const QString digits = QStringLiteral("%1").arg(std::abs(year), 4, 10, QChar('0'));
    return year < 0 ? '-' + digits : digits;
  }
  return (year < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
         QStringLiteral("%1").arg(std::abs(year), 6, 10, QChar('0'));
}

// Dart-style ISO 8601: date, optional time after "T" or a blank, optional fraction, optional
// "Z" or numeric offset.
const QRegularExpression& isoPattern() {
  static const QRegularExpression pattern(QStringLiteral(
      R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
      R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
  return pattern;
}

int capturedInt(const QRegularExpressionMatch& match, int group) {
  const QString text = match.captured(group);
  return text.isEmpty() ? 0 : text.toInt();
}

// A local time that the clocks skip when daylight saving starts is no valid QDateTime. It is read
// with the offset in effect before the gap, as clocks not yet set forward would show it: 02:30 in
// a one-hour gap at 02:00 reads as 03:30, the way mktime and Java's ZonedDateTime resolve it.
std::optional<QDateTime> localDateTime(QDate date, QTime time) {
  const QDateTime local(date, time, Qt::LocalTime);
  if (local.isValid()) return local;
  const QDateTime wallClockAsUtc(date, time, Qt::UTC);
  const QTimeZone zone = QTimeZone::systemTimeZone();
  // Offsets stay within a day, so the gap's transition is the first one after a day before.
  const QTimeZone::OffsetData gapStart = zone.nextTransition(wallClockAsUtc.addDays(-1));
  if (!gapStart.atUtc.isValid()) return std::nullopt;
  const int offsetBefore = zone.offsetFromUtc(gapStart.atUtc.addSecs(-1));
  const QDateTime resolved = wallClockAsUtc.addSecs(-offsetBefore).toLocalTime();
  return resolved.isValid() ? std::optional(resolved) : std::nullopt;
}

// A date and time read from a text, with the text's offset from UTC; no offset means local time.
struct DateParts {
  QDate date;
  QTime time;
  std::optional<int> offsetSeconds;
};

// The digits from `from` on as a number; -1 when one of them is no digit.
int digitsAt(const QString& text, qsizetype from, qsizetype count) {
  int value = 0;
  for (qsizetype i = from; i < from + count; ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

// The form storedDateText writes for the years 0 to 9999, read without the general pattern:
// every stored row holds a few of these, and the pattern's match costs more than the rest.
std::optional<DateParts> writtenFormParts(const QString& text) {
  const bool utc = text.size() == 24 && text[23] == u'Z';
  if (text.size() != 23 && !utc) return std::nullopt;
  for (const auto& [at, separator] : {std::pair(4, u'-'), std::pair(7, u'-'), std::pair(10, u'T'),
                                     std::pair(13, u':'), std::pair(16, u':'), std::pair(19, u'.')}) {
    if (text[at] != separator) return std::nullopt;
  }
  const int fields[] = {digitsAt(text, 0, 4),  digitsAt(text, 5, 2),  digitsAt(text, 8, 2),
                        digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2),
                        digitsAt(text, 20, 3)};
  if (std::any_of(std::begin(fields), std::end(fields), [](int field) { return field < 0; })) {
    return std::nullopt;
  }
  return DateParts{QDate(fields[0], fields[1], fields[2]), QTime(fields[3], fields[4], fields[5], fields[6]),
                   utc ? std::optional(0) : std::nullopt};
}

std::optional<DateParts> patternParts(const QString& text) {
  const QRegularExpressionMatch match = isoPattern().match(text);
  if (!match.hasMatch()) return std::nullopt;
  const QDate date(match.captured(1).toInt(), capturedInt(match, 2), capturedInt(match, 3));
  const QString fraction = (match.captured(7) + QStringLiteral("00")).left(3);
  const QTime time(capturedInt(match, 4), capturedInt(match, 5), capturedInt(match, 6),
                   fraction.toInt());
  if (match.captured(8).isEmpty()) return DateParts{date, time, std::nullopt};
  int offsetSeconds = 0;
  if (!match.captured(9).isEmpty()) {
    offsetSeconds = (capturedInt(match, 10) * 3600 + capturedInt(match, 11) * 60) *
                    (match.captured(9) == QStringLiteral("-") ? -1 : 1);
  }
  return DateParts{date, time, offsetSeconds};
}

}  // namespace

QString storedDateText(const QDateTime& value) {
  const bool utc = value.timeSpec() == Qt::UTC;
  const QDateTime shown = utc ? value : value.toLocalTime();
  return yearText(shown.date().year()) + shown.toString(QStringLiteral("-MM-dd'T'HH:mm:ss.zzz")) +
         (utc ? QStringLiteral("Z") : QString());
}

QVariant storedDateOrNull(const std::optional<QDateTime>& value) {
  return value ? QVariant(storedDateText(*value)) : QVariant();
}

std::optional<QDateTime> parseStoredDate(const QString& text) {
  std::optional<DateParts> parts = writtenFormParts(text);
  if (!parts) parts = patternParts(text);
  if (!parts || !parts->date.isValid() || !parts->time.isValid()) return std::nullopt;
  if (!parts->offsetSeconds) return localDateTime(parts->date, parts->time);
  return QDateTime(parts->date, parts->time, Qt::UTC).addSecs(-*parts->offsetSeconds).toLocalTime();
}

QString storedListText(const QStringList& items) {
  return '/' + items.join('/') + '/';
}

QVariant storedListOrNull(const QStringList& items) {
  return items.isEmpty() ? QVariant() : QVariant(storedListText(items));
}

QStringList parseStoredList(const QString& text) {
  const QString inner = text.size() >= 2 ? text.mid(1, text.size() - 2) : text;
  return inner.split('/');
}

}  // namespace lirafon
