#include "core/records/row_reader.h"

#include "core/records/record_read_error.h"
#include "core/records/stored_value.h"

#include <limits>

namespace lirafon {
namespace {

bool isNullValue(const QVariant& value) {
  return !value.isValid() || value.isNull();
}

bool holdsText(const QVariant& value) {
  return value.typeId() == QMetaType::QString;
}

bool holdsInteger(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
      return true;
    default:
      return false;
  }
}

// An unsigned value above the signed range would wrap to a negative number.
bool beyondInt64(const QVariant& value) {
  return (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) &&
         value.toULongLong() > static_cast<quint64>(std::numeric_limits<qint64>::max());
}

// SQLite hands back a whole-numbered real column as an integer; both read as a real.
bool holdsNumber(const QVariant& value) {
  return holdsInteger(value) || value.typeId() == QMetaType::Double ||
         value.typeId() == QMetaType::Float;
}

}  // namespace

const QVariant& RowReader::valueOf(const QString& column) const {
  static const QVariant absent;
  const auto found = row_.constFind(column);
  return found == row_.cend() ? absent : *found;
}

bool RowReader::isNull(const QString& column) const {
  return isNullValue(valueOf(column));
}

void RowReader::fail(const QString& column, const char* expected) const {
  const QVariant& value = valueOf(column);
  const QString found = isNullValue(value) ? QStringLiteral("null")
                                           : QString::fromLatin1(value.typeName());
  throw RecordReadError(QStringLiteral("%1 row: column %2 must be %3, found %4")
                            .arg(QLatin1String(table_), column, QLatin1String(expected), found)
                            .toStdString());
}

QString RowReader::text(const QString& column) const {
  const QVariant& value = valueOf(column);
  if (!holdsText(value) || isNullValue(value)) fail(column, "a text");
  return value.toString();
}

std::optional<QString> RowReader::optionalText(const QString& column) const {
  const QVariant& value = valueOf(column);
  if (isNullValue(value)) return std::nullopt;
  if (!holdsText(value)) fail(column, "a text");
  return value.toString();
}

qint64 RowReader::integer(const QString& column) const {
  const QVariant& value = valueOf(column);
  if (!holdsInteger(value) || isNullValue(value)) fail(column, "an integer");
  if (beyondInt64(value)) fail(column, "an integer within the 64-bit range");
  return value.toLongLong();
}

std::optional<qint64> RowReader::optionalInteger(const QString& column) const {
  const QVariant& value = valueOf(column);
  if (isNullValue(value)) return std::nullopt;
  if (!holdsInteger(value)) fail(column, "an integer");
  if (beyondInt64(value)) fail(column, "an integer within the 64-bit range");
  return value.toLongLong();
}

std::optional<qint64> RowReader::integerIfAny(const QString& column) const {
  const QVariant& value = valueOf(column);
  if (!holdsInteger(value) || isNullValue(value) || beyondInt64(value)) return std::nullopt;
  return value.toLongLong();
}

double RowReader::real(const QString& column, double fallback) const {
  return optionalReal(column).value_or(fallback);
}

std::optional<double> RowReader::optionalReal(const QString& column) const {
  const QVariant& value = valueOf(column);
  if (isNullValue(value)) return std::nullopt;
  if (!holdsNumber(value)) fail(column, "a real");
  return value.toDouble();
}

QStringList RowReader::list(const QString& column) const {
  const std::optional<QString> stored = optionalText(column);
  return stored ? parseStoredList(*stored) : QStringList();
}

std::optional<QDateTime> RowReader::date(const QString& column) const {
  const QVariant& value = valueOf(column);
  if (!holdsText(value)) return std::nullopt;
  return parseStoredDate(value.toString());
}

}  // namespace lirafon
