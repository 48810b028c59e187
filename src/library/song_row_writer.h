#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <SQLiteCpp/Database.h>

#include <array>
#include <memory>
#include <optional>

struct sqlite3_stmt;

#include "core/records/song_entity.h"

namespace lirafon {

// The 36 columns of the table song, in the order SongRowWriter binds them.
const QStringList& songColumnNames();

// One prepared insert-or-replace into song of the 36 columns, reused for every row of a batch.
// Each value is bound straight from the record by its column index, with the same values its
// row map holds: a sync writes 100,000 rows, and a map of 36 QVariants per row cost more than
// the insert itself.
class SongRowWriter {
 public:
  explicit SongRowWriter(SQLite::Database& connection);

  // The rowid of the written row.
  qint64 write(const SongEntity& song);

  // Used by the column table only.
  void bindText(const QString& text);
  void bindText(const std::optional<QString>& text);
  void bindInteger(qint64 value);
  void bindInteger(const std::optional<qint64>& value);
  void bindReal(double value);
  void bindNull();

 private:
  struct Finalize {
    void operator()(sqlite3_stmt* statement) const;
  };

  SQLite::Database& connection_;
  std::unique_ptr<sqlite3_stmt, Finalize> statement_;
  // The UTF-8 of this row's texts, alive until the row is written (bound without a copy).
  std::array<QByteArray, 40> texts_;
  int next_ = 0;
  int nextText_ = 0;
};

}  // namespace lirafon
