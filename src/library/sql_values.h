#pragma once

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <SQLiteCpp/Statement.h>

#include <functional>
#include <optional>

namespace lirafon {

// Binds one value to a 1-based placeholder: an invalid or null QVariant binds NULL,
// booleans and integers bind as integers, reals as reals, everything else as UTF-8 text.
void bindValue(SQLite::Statement& statement, int index, const QVariant& value);

// Binds the values to the placeholders 1..n in order.
void bindValues(SQLite::Statement& statement, const QVariantList& values);

// Runs a query with its arguments and hands each row, as a map from column name to value (NULL
// reads as an invalid QVariant), to `takeRow` as soon as it is read.
void forEachRow(SQLite::Database& connection, const QString& sql, const QVariantList& arguments,
                const std::function<void(const QVariantMap&)>& takeRow);

// The same, collecting every row.
QList<QVariantMap> queryRows(SQLite::Database& connection, const QString& sql,
                             const QVariantList& arguments = {});

// Runs a statement that yields no rows and returns the number of rows it changed.
int executeStatement(SQLite::Database& connection, const QString& sql,
                     const QVariantList& arguments = {});

// The first column of the first row as an integer (0 when there is no row).
qint64 queryInteger(SQLite::Database& connection, const QString& sql,
                    const QVariantList& arguments = {});

// "?,?,?" with one placeholder per value, for IN lists.
QString placeholders(qsizetype count);

// The most values one IN list carries. SQLite refuses a statement with more variables than its
// limit: 32,766 by default, 999 in builds that keep the older default. Lists of ids (a queue, a
// selection, a sync's leftovers) can be longer, so they go to SQL in chunks of this size.
inline constexpr qsizetype kMaxListValues = 500;

// The values cut into the arguments of IN lists of at most kMaxListValues each, in order; no
// chunk for an empty list.
QList<QVariantList> listArgumentChunks(const QStringList& values);

// The rows statement of one list page: the select with its condition (" WHERE ..." or empty),
// the order when there is one, and the page (from 1) unless the page size is 0, which asks for
// every row.
QString pageStatement(const QString& select, const QString& condition, const QString& order,
                      int pageSize, int page);

}  // namespace lirafon

namespace lirafon {

// The first record of a query's records, none when it has none.
template <typename Record>
std::optional<Record> firstOf(const QList<Record>& records) {
  return records.isEmpty() ? std::nullopt : std::optional<Record>(records.first());
}

// Runs a query and turns each row into a record with `fromRow`.
template <typename FromRow>
auto queryRecords(SQLite::Database& connection, const QString& sql, const QVariantList& arguments,
                  FromRow fromRow) {
  QList<std::invoke_result_t<FromRow&, const QVariantMap&>> records;
  forEachRow(connection, sql, arguments, [&records, &fromRow](const QVariantMap& row) { records.append(fromRow(row)); });
  return records;
}

}  // namespace lirafon
