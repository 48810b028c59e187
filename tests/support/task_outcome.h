#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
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

}  // namespace lirafon::testing
