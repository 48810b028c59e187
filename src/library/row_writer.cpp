#include "library/row_writer.h"

#include "library/sql_values.h"

namespace lirafon {

namespace {

std::string insertText(const char* table, const QStringList& columns, RowWriter::Conflict conflict) {
  const QString verb = conflict == RowWriter::Conflict::replace ? QStringLiteral("REPLACE")
                                                               : QStringLiteral("IGNORE");
  return QStringLiteral("INSERT OR %1 INTO %2 (%3) VALUES (%4)")
      .arg(verb, QString::fromLatin1(table), columns.join(','), placeholders(columns.size()))
      .toStdString();
}

}  // namespace

RowWriter::RowWriter(SQLite::Database& connection, const char* table, const QStringList& columns,
                     Conflict conflict)
    : connection_(connection),
      columns_(columns),
      statement_(connection, insertText(table, columns, conflict)) {}

qint64 RowWriter::write(const RowMap& row) {
  statement_.reset();
  for (int i = 0; i < columns_.size(); ++i) {
    bindValue(statement_, i + 1, row.value(columns_.at(i)));
  }
  statement_.exec();
  return connection_.getLastInsertRowid();
}

}  // namespace lirafon
