#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <initializer_list>

namespace lirafon {

// What a task ended with, its value or its failure, so that tasks running side by side can all
// be waited for before one failure ends their caller.
template <typename T>
struct Settled {
  T value{};
  std::exception_ptr failure;
};

// Waits for `task`, which already runs, and keeps how it ended.
template <typename T>
QCoro::Task<Settled<T>> settled(QCoro::Task<T> task) {
  Settled<T> result;
  try {
    result.value = co_await task;
  } catch (...) {
    result.failure = std::current_exception();
  }
  co_return result;
}

// Throws the first failure given, if any.
inline void rethrowFirstFailure(std::initializer_list<std::exception_ptr> failures) {
  for (const std::exception_ptr& failure : failures) {
    if (failure) {
      std::rethrow_exception(failure);
    }
  }
}

}  // namespace lirafon
