#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace lirafon::testing {

// What a task ended with: its value or the exception it threw. QCoro::waitFor on a task that
// throws never returns, so tests that expect failures wait through this.
template <typename T>
struct TaskOutcome {
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
  std::exception_ptr error;

  bool failed() const { return static_cast<bool>(error); }

  // The exception as E, or none when it is something else (or there is none).
  template <typename E>
  std::optional<E> errorAs() const {
    if (!error) {
      return std::nullopt;
    }
    try {
      std::rethrow_exception(error);
    } catch (const E& e) {
      return e;
    } catch (...) {
      return std::nullopt;
    }
  }
};

template <typename T>
QCoro::Task<TaskOutcome<T>> captureOutcome(QCoro::Task<T> task) {
  TaskOutcome<T> outcome;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await task;
      outcome.value = true;
    } else {
      outcome.value = co_await task;
    }
  } catch (...) {
    outcome.error = std::current_exception();
  }
  co_return outcome;
}

// Runs the event loop until the task ends.
template <typename T>
TaskOutcome<T> outcomeOf(QCoro::Task<T> task) {
  return QCoro::waitFor(captureOutcome(std::move(task)));
}

// Runs the task to its end and gives its value or throws its exception.
template <typename T>
T run(QCoro::Task<T> task) {
  TaskOutcome<T> outcome = outcomeOf(std::move(task));
  if (outcome.error) {
    std::rethrow_exception(outcome.error);
  }
  if constexpr (!std::is_void_v<T>) {
    return std::move(*outcome.value);
  }
}

template <typename T>
QCoro::Task<void> keepOutcome(QCoro::Task<T> task, std::shared_ptr<std::optional<TaskOutcome<T>>> kept,
                              QPointer<QEventLoop> loop) {
  auto outcome = captureOutcome(std::move(task));
  *kept = co_await outcome;
  if (loop) {
    loop->quit();
  }
}

// Runs the event loop until the task ends or `limit` has passed; none when the task did not end
// (it is left running). For tasks that a fault would leave waiting forever.
template <typename T>
std::optional<TaskOutcome<T>> outcomeWithin(QCoro::Task<T> task, std::chrono::milliseconds limit) {
  auto kept = std::make_shared<std::optional<TaskOutcome<T>>>();
  QEventLoop loop;
  QTimer::singleShot(limit, &loop, &QEventLoop::quit);
  auto keeping = keepOutcome(std::move(task), kept, QPointer<QEventLoop>(&loop));
  if (!kept->has_value()) {
    loop.exec();
  }
  return *kept;
}

}  // namespace lirafon::testing
