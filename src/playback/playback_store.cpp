/*
 * Writes what playback keeps in the library database: the queue order, missing local_song rows and
 * play counts. Each function hands database->run a lambda with its own copies of the arguments and
 * awaits the result.
 */
#include "playback/playback_store.h"

#include <QHash>

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include "core/records/stored_value.h"
#include "library/library_database.h"
#include "library/sql_values.h"

namespace lirafon {

namespace {

// Runs a prepared statement once more with these values.
void runFor(SQLite::Statement& statement, const QVariantList& values) {
  bindValues(statement, values);
  statement.exec();
  // SQLite needs the reset before the statement can be bound and run again.
  statement.reset();
}

}  // namespace

QCoro::Task<void> saveQueueOrder(QStringList ids) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([ids](SQLite::Database& c) {
    // The same rows as clearing every order and numbering the list, with writes only where the
    // order changes: the save every 30 s of playing mostly finds nothing to write.
    QHash<QString, qint64> wanted;
    for (qsizetype i = 0; i < ids.size(); ++i) {
      // A repeated id keeps its last index: [a, b, a] gives b 1 and a 2.
      wanted.insert(ids[i], i);
    }
    SQLite::Transaction transaction(c);
    QHash<QString, qint64> stored;
    for (const QVariantMap& row :
         queryRows(c, QStringLiteral("SELECT _id, last_queue_order FROM local_song WHERE last_queue_order IS NOT NULL"))) {
      stored.insert(row.value(QStringLiteral("_id")).toString(), row.value(QStringLiteral("last_queue_order")).toLongLong());
    }
    SQLite::Statement clear(c, "UPDATE local_song SET last_queue_order = NULL WHERE _id = ?");
    // With a, b, c stored as 0, 1, 2 and [a, c] wanted, b is cleared here, c is set to 1 below,
    // and a is not written.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
      if (!wanted.contains(it.key())) {
        runFor(clear, {it.key()});
      }
    }
    SQLite::Statement number(c, "UPDATE local_song SET last_queue_order = ? WHERE _id = ?");
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
      const auto found = stored.constFind(it.key());
      // An id without a local_song row is never among the stored ones, so its update runs on each
      // save and matches nothing.
      if (found == stored.cend() || found.value() != it.value()) {
        runFor(number, {it.value(), it.key()});
      }
    }
    // If anything above throws, the transaction's destructor rolls back and the former order stays
    // whole.
    transaction.commit();
  });
  co_await task;
}

QCoro::Task<void> ensureLocalSongRows(QStringList ids) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([ids](SQLite::Database& c) {
    SQLite::Transaction transaction(c);
    SQLite::Statement insert(c, "INSERT OR IGNORE INTO local_song (_id) VALUES (?)");
    for (const QString& id : ids) {
      runFor(insert, {id});
    }
    transaction.commit();
  });
  co_await task;
}

QCoro::Task<bool> recordSongPlay(QString id, QDateTime playTime) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([id, playTime](SQLite::Database& c) {
    // COALESCE makes a null count start at 0, so the first play gives 1. The number of changed
    // rows tells whether the song exists.
    return executeStatement(c,
                            QStringLiteral("UPDATE song SET last_play_time = ?, play_count = COALESCE(play_count, 0) + 1 "
                                           "WHERE _id = ?"),
                            {storedDateText(playTime), id}) > 0;
  });
  co_return co_await task;
}

}  // namespace lirafon
