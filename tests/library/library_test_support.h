#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <QCoroTask>

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

#include <memory>

#include "core/records/row_reader.h"
#include "core/records/song_entity.h"
#include "library/library_database.h"

namespace lirafon {

// A library file in a fresh temp dir, opened and installed as `appDatabase` for one test.
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    setAppDatabase(QCoro::waitFor(LibraryDatabase::open(dbPath(), MusicServerType::subsonic)));
  }
  void TearDown() override { setAppDatabase(nullptr); }

  QString dbPath() const { return dir_.filePath(QStringLiteral("lirafon.db")); }

  // Runs one statement on the database thread (test set-up and inspection).
  template <typename Job>
  auto onDb(Job job) {
    return QCoro::waitFor(appDatabase()->run(std::move(job)));
  }

  QTemporaryDir dir_;
};

// A song with the fields the stores read; artists and ids framed as the table stores them.
SongEntity makeSong(const QString& id, const QString& title = QStringLiteral("Title"));

// The ids of the records in order ("?" for one without an id).
template <typename Entity>
QStringList idsOf(const QList<Entity>& records) {
  QStringList ids;
  for (const Entity& record : records) {
    ids << record.id.value_or(QStringLiteral("?"));
  }
  return ids;
}

// Writes one row with exactly the given columns, for fixtures that need values the records
// would not produce themselves.
void insertRow(SQLite::Database& connection, const char* table, const RowMap& row);

// Opens a throw-away connection to a file outside the database object (fixtures, checks).
std::unique_ptr<SQLite::Database> rawConnection(const QString& path);
int fileUserVersion(const QString& path);
QStringList tableColumns(SQLite::Database& connection, const QString& table);
QStringList tableNames(SQLite::Database& connection);

}  // namespace lirafon
