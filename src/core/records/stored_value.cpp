#include "core/records/stored_value.h"

#include <QRegularExpression>
#include <QTimeZone>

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
  const QRegularExpressionMatch match = isoPattern().match(text);
  if (!match.hasMatch()) return std::nullopt;
  const QDate date(match.captured(1).toInt(), capturedInt(match, 2), capturedInt(match, 3));
  const QString fraction = (match.captured(7) + QStringLiteral("00")).left(3);
  const QTime time(capturedInt(match, 4), capturedInt(match, 5), capturedInt(match, 6),
                   fraction.toInt());
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  if (match.captured(8).isEmpty()) return localDateTime(date, time);
  int offsetSeconds = 0;
  if (!match.captured(9).isEmpty()) {
    offsetSeconds = (capturedInt(match, 10) * 3600 + capturedInt(match, 11) * 60) *
                    (match.captured(9) == QStringLiteral("-") ? -1 : 1);
  }
  return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds).toLocalTime();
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
