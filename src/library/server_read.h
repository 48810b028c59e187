#pragma once

#include <QString>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>

#include "core/logger.h"

namespace lirafon {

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
      logError(name + QStringLiteral(" error: ") + QString::fromUtf8(error.what()));
    }
  }
  auto databaseTask = fromDatabase();
  co_return co_await databaseTask;
}

}  // namespace lirafon
