/*
 * Carries values between Qt and SQLite: arguments are bound to placeholders by their runtime type,
 * and result columns come back as variants in a map keyed by column name. The functions that run
 * SQL each prepare a statement of their own, bind its arguments and then step it, so no statement
 * outlives its call. The remaining helpers build SQL text and argument lists without touching a
 * connection.
 */
#include "library/sql_values.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <algorithm>

namespace lirafon {

void bindValue(SQLite::Statement& statement, int index, const QVariant& value) {
  if (!value.isValid() || value.isNull()) {
    statement.bind(index);
    return;
  }
  switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      // SQLite has no boolean type, so a bool is stored as 0 or 1 and columnValue reads it back as
      // a qint64.
      statement.bind(index, static_cast<int64_t>(value.toLongLong()));
      return;
    case QMetaType::Double:
    case QMetaType::Float:
      statement.bind(index, value.toDouble());
      return;
    default:
      statement.bind(index, value.toString().toStdString());
  }
}

void bindValues(SQLite::Statement& statement, const QVariantList& values) {
  for (int i = 0; i < values.size(); ++i) {
    bindValue(statement, i + 1, values.at(i));
  }
}

namespace {

QVariant columnValue(const SQLite::Column& column) {
  switch (column.getType()) {
    case SQLITE_INTEGER:
      return QVariant::fromValue<qint64>(column.getInt64());
    case SQLITE_FLOAT:
      return column.getDouble();
    case SQLITE_TEXT:
      return QString::fromUtf8(column.getText(), column.getBytes());
    case SQLITE_BLOB:
      // Copies the bytes, because SQLite's own buffer is valid only until the statement steps
      // again or ends.
      return QByteArray(static_cast<const char*>(column.getBlob()), column.getBytes());
    default:
      return {};
  }
}

// A statement's columns in the order of a row map, each name once: a later column of a name wins,
// as it would when inserted later. Worked out once per statement, so that each row is built by
// appending in order instead of by converting every name and searching for its place.
struct ColumnSlot {
  QString name;
  int index;
};

QList<ColumnSlot> columnSlotsOf(SQLite::Statement& statement) {
  QList<ColumnSlot> columns;
  const int count = statement.getColumnCount();
  for (int i = 0; i < count; ++i) {
    columns.append({QString::fromUtf8(statement.getColumnName(i)), i});
  }
  // The sort must be stable for the later column to win: if positions 0 and 1 are both named id, 0
  // stays ahead of 1, and the loop below then overwrites it with 1.
  std::stable_sort(columns.begin(), columns.end(),
                   [](const ColumnSlot& a, const ColumnSlot& b) { return a.name < b.name; });
  QList<ColumnSlot> unique;
  for (const ColumnSlot& column : columns) {
    if (!unique.isEmpty() && unique.last().name == column.name) {
      unique.last() = column;
    } else {
      unique.append(column);
    }
  }
  return unique;
}

QVariantMap rowOf(SQLite::Statement& statement, const QList<ColumnSlot>& columns) {
  QVariantMap row;
  for (const ColumnSlot& column : columns) {
    // The end hint is correct only because the slots are unique and sorted by the same QString
    // order as the map's keys.
    row.insert(row.cend(), column.name, columnValue(statement.getColumn(column.index)));
  }
  return row;
}

}  // namespace

void forEachRow(SQLite::Database& connection, const QString& sql, const QVariantList& arguments,
                const std::function<void(const QVariantMap&)>& takeRow) {
  SQLite::Statement statement(connection, sql.toStdString());
  bindValues(statement, arguments);
  const QList<ColumnSlot> columns = columnSlotsOf(statement);
  while (statement.executeStep()) {
    // The statement is still open while the callback runs, and only the current row is held here.
    takeRow(rowOf(statement, columns));
  }
}

QList<QVariantMap> queryRows(SQLite::Database& connection, const QString& sql,
                             const QVariantList& arguments) {
  QList<QVariantMap> rows;
  forEachRow(connection, sql, arguments, [&rows](const QVariantMap& row) { rows.append(row); });
  return rows;
}

int executeStatement(SQLite::Database& connection, const QString& sql,
                     const QVariantList& arguments) {
  SQLite::Statement statement(connection, sql.toStdString());
  bindValues(statement, arguments);
  // SQLiteCpp throws if the statement yields a row, so SELECTs belong in the query functions.
  return statement.exec();
}

qint64 queryInteger(SQLite::Database& connection, const QString& sql,
                    const QVariantList& arguments) {
  SQLite::Statement statement(connection, sql.toStdString());
  bindValues(statement, arguments);
  // A NULL value also reads as 0, for example MAX() over an empty table.
  return statement.executeStep() ? statement.getColumn(0).getInt64() : 0;
}

QString placeholders(qsizetype count) {
  QStringList marks;
  marks.fill(QStringLiteral("?"), count);
  return marks.join(',');
}

QList<QVariantList> listArgumentChunks(const QStringList& values) {
  QList<QVariantList> chunks;
  for (qsizetype start = 0; start < values.size(); start += kMaxListValues) {
    QVariantList chunk;
    // The last chunk is cut to what remains, since sliced() must not run past the end: 1,200
    // values give chunks of 500, 500 and 200.
    for (const QString& value : values.sliced(start, std::min(kMaxListValues, values.size() - start))) {
      chunk << value;
    }
    chunks << chunk;
  }
  return chunks;
}

QString pageStatement(const QString& select, const QString& condition, const QString& order,
                      int pageSize, int page) {
  QString sql = select + condition;
  if (!order.isEmpty()) {
    sql += QStringLiteral(" ORDER BY ") + order;
  }
  if (pageSize != 0) {
    // Page 3 of size 50 gives LIMIT 50 OFFSET 100; widening before the multiplication keeps large
    // offsets from overflowing int.
    sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(pageSize).arg(static_cast<qint64>(pageSize) * (page - 1));
  }
  return sql;
}

}  // namespace lirafon
