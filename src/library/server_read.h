#pragma once

#include <QString>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>

#include "core/logger.h"

namespace lirafon {

// How a read that failed is logged: at error level, `name` + " error: " + the error.
inline void logReadError(const QString& name, const std::exception& error) {
  logError(name + QStringLiteral(" error: ") + QString::fromUtf8(error.what()));
}

// Awaits a load that nobody else awaits (a page's own load), logging its failure as a read's.
inline QCoro::Task<void> logLoadFailure(QString name, QCoro::Task<void> load) {
  try {
    co_await load;
  } catch (const std::exception& error) {
    logReadError(name, error);
  }
}

// The rule every repository read follows. When `askServer` is set, `fromServer` asks the server
// and stores what it got; its answer is returned, unless it is none (the server had nothing to
// show). A failure anywhere in it is logged at error level as `name` + " error: " + the error
// and costs nothing else. In those cases, and when the server is not asked, `fromDatabase`
// answers; its own failures reach the caller.
template <typename T>
QCoro::Task<T> readServerOrLocal(QString name, bool askServer,
                                 std::function<QCoro::Task<std::optional<T>>()> fromServer,
                                 std::function<QCoro::Task<T>()> fromDatabase) {
  if (askServer) {
    try {
      auto serverTask = fromServer();
      std::optional<T> answer = co_await serverTask;
      if (answer) {
        co_return std::move(*answer);
      }
    } catch (const std::exception& error) {
      logReadError(name, error);
    }
  }
  auto databaseTask = fromDatabase();
  co_return co_await databaseTask;
}

// The server side of a detail read: the record the server gave, stored by `store`; when the
// server no longer has it, `forget` deletes the local row and the answer is a definite none,
// which the database does not overrule.
template <typename Entity, typename Record>
QCoro::Task<std::optional<std::optional<Entity>>> detailFromServer(QCoro::Task<std::optional<Record>> reading,
                                                                   std::function<QCoro::Task<int>()> forget,
                                                                   std::function<QCoro::Task<Entity>(Record)> store) {
  std::optional<Record> record = co_await reading;
  if (!record) {
    auto forgetting = forget();
    co_await forgetting;
    co_return std::optional<Entity>();
  }
  auto storing = store(std::move(*record));
  Entity stored = co_await storing;
  co_return std::optional<Entity>(std::move(stored));
}

}  // namespace lirafon
