#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace lirafon {

// One database row: column name to value; SQL NULL (and an absent column) is a null QVariant.
using RowMap = QVariantMap;

// Strict column access for the row readers: a column that must be present and is null, or
// that holds another type, throws RecordReadError naming the table and the column.
class RowReader {
 public:
  RowReader(const RowMap& row, const char* table) : row_(row), table_(table) {}

  bool isNull(const QString& column) const;

  QString text(const QString& column) const;
  std::optional<QString> optionalText(const QString& column) const;
  qint64 integer(const QString& column) const;
  std::optional<qint64> optionalInteger(const QString& column) const;
  // Null reads as the fallback.
  double real(const QString& column, double fallback) const;
  std::optional<double> optionalReal(const QString& column) const;
  // A stored "/a/b/" list; null reads as the empty list.
  QStringList list(const QString& column) const;
  // The value when the column holds an integer, else none (never throws).
  std::optional<qint64> integerIfAny(const QString& column) const;
  // A stored date text; null, a non-text or a text that is no date reads as none.
  std::optional<QDateTime> date(const QString& column) const;

 private:
  // The column's value without a copy: a row is read column by column, many rows at a time.
  const QVariant& valueOf(const QString& column) const;
  [[noreturn]] void fail(const QString& column, const char* expected) const;

  const RowMap& row_;
  const char* table_;
};

}  // namespace lirafon
