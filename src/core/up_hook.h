#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <type_traits>
#include <utility>

namespace lirafon {

namespace up_hook_detail {

void enrol(const void* hook, const char* name, std::function<bool()> installed);
void leave(const void* hook);
void reportMissing(const char* name);

template <typename T>
struct IsTask : std::false_type {};
template <typename T>
struct IsTask<QCoro::Task<T>> : std::true_type {
  using Value = T;
};

// What a call of a hook that is not installed gives: nothing, a task that is done at once, or
// the type's empty value.
template <typename R>
R emptyResult() {
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (IsTask<R>::value) {
    using Value = typename IsTask<R>::Value;
    return []() -> R {
      if constexpr (std::is_void_v<Value>) {
        co_return;
      } else {
        co_return Value{};
      }
    }();
  } else {
    return R{};
  }
}

}  // namespace up_hook_detail

template <typename Signature>
class UpHook;

// A call from a lower layer up to a higher one, which the start-up installs (src/app/start_up.cpp
// and the views' registerViews). Called before it is installed, it logs an error that names it
// (once per hook) and gives an empty result, so a missing wire shows in the log instead of
// silently doing nothing. Every hook of the process is listed, so a test of the start-up can ask
// which ones are still missing afterwards.
template <typename R, typename... Args>
class UpHook<R(Args...)> {
 public:
  using Function = std::function<R(Args...)>;

  explicit UpHook(const char* name) : name_(name) { enrol(); }
  UpHook(const UpHook& other) : name_(other.name_), function_(other.function_) { enrol(); }
  UpHook& operator=(const UpHook& other) {
    function_ = other.function_;
    return *this;
  }
  ~UpHook() { up_hook_detail::leave(this); }

  void install(Function function) { function_ = std::move(function); }
  UpHook& operator=(Function function) {
    install(std::move(function));
    return *this;
  }

  bool installed() const { return static_cast<bool>(function_); }
  explicit operator bool() const { return installed(); }
  const char* name() const { return name_; }

  R operator()(Args... args) const {
    if (!function_) {
      up_hook_detail::reportMissing(name_);
      return up_hook_detail::emptyResult<R>();
    }
    return function_(std::forward<Args>(args)...);
  }

 private:
  void enrol() {
    up_hook_detail::enrol(this, name_, [this] { return installed(); });
  }

  const char* name_;
  Function function_;
};

// The names of the hooks of the process that are not installed, sorted.
QStringList missingUpHooks();

}  // namespace lirafon
