#pragma once

#include <QList>
#include <QStringList>

#include <QCoroTask>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include "core/records/row_reader.h"
#include "library/library_database.h"

namespace lirafon {

// One prepared "INSERT OR <conflict> INTO table (columns) VALUES (?, ...)" reused for every row
// of a batch. Table and column names come from the stores' fixed lists; every value is bound.
class RowWriter {
 public:
  enum class Conflict { replace, ignore };

  RowWriter(SQLite::Database& connection, const char* table, const QStringList& columns,
            Conflict conflict = Conflict::replace);

  // Writes the row's values of the fixed columns (a column missing from the row writes NULL)
  // and returns the rowid of the written row.
  qint64 write(const RowMap& row);

 private:
  SQLite::Database& connection_;
  QStringList columns_;
  SQLite::Statement statement_;
};

// Writes the row map of every record (insert or replace) in one transaction.
template <typename Record>
void writeRowsInOneTransaction(SQLite::Database& connection, const char* table,
                               const QStringList& columns, const QList<Record>& records) {
  SQLite::Transaction transaction(connection);
  RowWriter writer(connection, table, columns);
  for (const Record& record : records) {
    writer.write(record.toMap());
  }
  transaction.commit();
}

// The same through `appDatabase`; fails with DatabaseUnavailableError while it is absent.
template <typename Record>
QCoro::Task<void> saveRecordRows(const char* table, QStringList columns, QList<Record> records) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([table, columns, records](SQLite::Database& c) {
    writeRowsInOneTransaction(c, table, columns, records);
  });
  co_await task;
}

}  // namespace lirafon
