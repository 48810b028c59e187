#include "library/library_database.h"

#include <QDir>
#include <QStandardPaths>

#include <SQLiteCpp/Transaction.h>

#include "core/logger.h"
#include "library/library_schema.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

std::shared_ptr<LibraryDatabase>& appDatabaseSlot() {
  static std::shared_ptr<LibraryDatabase> database;
  return database;
}

int userVersion(SQLite::Database& connection) {
  return connection.execAndGet("PRAGMA user_version").getInt();
}

void executeAll(SQLite::Database& connection, const QStringList& statements) {
  for (const QString& statement : statements) {
    connection.exec(statement.toStdString());
  }
}

void onCreateDatabase(SQLite::Database& connection, int version) {
  logInfo(QStringLiteral("正在创建数据库, 版本：%1").arg(version));
  executeAll(connection, libraryCreateStatements());
}

void onUpgradeDatabase(SQLite::Database& connection, int oldVersion, int newVersion,
                       MusicServerType serverType) {
  logInfo(QStringLiteral("升级数据库： %1 to %2").arg(oldVersion).arg(newVersion));
  executeAll(connection, libraryUpgradeStatements(oldVersion, serverType));
}

void onOpenDatabase(SQLite::Database& connection) {
  const int version = userVersion(connection);
  logInfo(QStringLiteral("数据库版本：%1").arg(version));
  // A newer build's file is left exactly as that build wrote it.
  if (version == kLibrarySchemaVersion) {
    executeAll(connection, libraryIndexStatements());
  }
}

// Connection settings only, nothing in the schema changes. A sync writes one transaction per
// page of 500 songs: WAL with normal sync makes each commit cheap, and checkpointing every
// 64 MB instead of every 4 MB keeps the song indices from being copied back after each page.
// The larger page cache and the memory map let a list page walk 100,000 rows without reads.
void tuneConnection(SQLite::Database& connection) {
  connection.exec("PRAGMA journal_mode = WAL");
  connection.exec("PRAGMA synchronous = NORMAL");
  connection.exec("PRAGMA cache_size = -65536");
  connection.exec("PRAGMA mmap_size = 268435456");
  connection.exec("PRAGMA temp_store = MEMORY");
  connection.exec("PRAGMA wal_autocheckpoint = 16384");
}

}  // namespace

LibraryDatabase::LibraryDatabase(QString path) : path_(std::move(path)) {
  // One thread that never expires, so the connection is only ever used from it.
  thread_.setMaxThreadCount(1);
  thread_.setExpiryTimeout(-1);
}

LibraryDatabase::~LibraryDatabase() {
  thread_.start([this] { connection_.reset(); });
  thread_.waitForDone();
}

QCoro::Task<std::unique_ptr<LibraryDatabase>> LibraryDatabase::open(QString path,
                                                                    MusicServerType serverType) {
  std::unique_ptr<LibraryDatabase> database(new LibraryDatabase(std::move(path)));
  auto task = database->onThread([db = database.get(), serverType] { db->openOnThread(serverType); });
  co_await task;
  co_return database;
}

void LibraryDatabase::openOnThread(MusicServerType serverType) {
  connection_ = std::make_unique<Connection>(path_.toStdString(),
                                             SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  tuneConnection(*connection_);
  {
    SQLite::Transaction transaction(*connection_, SQLite::TransactionBehavior::EXCLUSIVE);
    const int version = userVersion(*connection_);
    if (version == 0) {
      onCreateDatabase(*connection_, kLibrarySchemaVersion);
    } else if (version < kLibrarySchemaVersion) {
      onUpgradeDatabase(*connection_, version, kLibrarySchemaVersion, serverType);
    }
    // A file written by a newer build keeps its version: marking it 16 would make that build
    // run its own upgrade steps again over tables that already have their columns.
    if (version < kLibrarySchemaVersion) {
      connection_->exec("PRAGMA user_version = " + std::to_string(kLibrarySchemaVersion));
    }
    transaction.commit();
  }
  onOpenDatabase(*connection_);
}

QCoro::Task<void> LibraryDatabase::post(std::function<void(Connection&)> job) {
  auto task = onThread([this, job = std::move(job)] { job(*connection_); });
  co_await task;
}

QCoro::Task<void> LibraryDatabase::onThread(std::function<void()> work) {
  auto promise = std::make_shared<QPromise<void>>();
  auto failure = std::make_shared<std::exception_ptr>();
  QFuture<void> done = promise->future();
  promise->start();
  thread_.start([work = std::move(work), promise, failure] {
    try {
      work();
    } catch (...) {
      *failure = std::current_exception();
    }
    promise->finish();
  });
  co_await done;
  if (*failure) {
    std::rethrow_exception(*failure);
  }
}

std::shared_ptr<LibraryDatabase> appDatabase() {
  return appDatabaseSlot();
}

void setAppDatabase(std::unique_ptr<LibraryDatabase> database) {
  appDatabaseSlot() = std::move(database);
}

QCoro::Task<std::unique_ptr<LibraryDatabase>> openAppDatabase(MusicServerType serverType) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  const QString path = QDir(folder).filePath(QStringLiteral("lirafon.db"));
  logInfo(QStringLiteral("数据库位置：%1").arg(path));
  QDir().mkpath(folder);
  auto task = LibraryDatabase::open(path, serverType);
  co_return co_await task;
}

QCoro::Task<std::unique_ptr<LibraryDatabase>> openAppDatabase() {
  return openAppDatabase(ServerManager::instance().currentServerType());
}

DatabaseUnavailableError::DatabaseUnavailableError()
    : std::runtime_error("the library database is not open") {}

std::shared_ptr<LibraryDatabase> requireAppDatabase() {
  std::shared_ptr<LibraryDatabase> database = appDatabase();
  if (!database) {
    throw DatabaseUnavailableError();
  }
  return database;
}

}  // namespace lirafon
