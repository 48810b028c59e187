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

// One prepared insert-or-update into song of the 36 columns, reused for every row of a batch.
// Each value is bound straight from the record by its column index, with the same values its
// row map holds: a sync writes 100,000 rows, and a map of 36 QVariants per row cost more than
// the insert itself.
//
// A stored row that equals the song in every column but sync_id is not written again: a sync
// of an unchanged library then only marks its rows with the run, instead of rewriting every row
// and its entries in the table's 14 indices.
class SongRowWriter {
 public:
  explicit SongRowWriter(SQLite::Database& connection);

  struct Written {
    qint64 rowId = 0;
    // False when the stored row was equal and only its sync_id was set.
    bool content = false;
  };
  Written write(const SongEntity& song);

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

  using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

  Statement prepared(const std::string& sql) const;
  // Steps a bound statement to its end; the value of its one RETURNING row, if it gave one.
  std::optional<qint64> stepToEnd(sqlite3_stmt* statement);
  qint64 markWithRun(const SongEntity& song);

  SQLite::Database& connection_;
  Statement statement_;
  Statement mark_;
  // The UTF-8 of this row's texts, alive until the row is written (bound without a copy).
  std::array<QByteArray, 40> texts_;
  int next_ = 0;
  int nextText_ = 0;
};

}  // namespace lirafon
