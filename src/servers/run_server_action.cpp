/*
 * Awaits a screen's action and turns a thrown exception into a false result and one call of the
 * toast hook, which lives in a function-local static shared by the setter and the runner.
 */
#include "servers/run_server_action.h"

#include "core/up_hook.h"
#include "servers/request_error.h"

namespace lirafon {

namespace {

UpHook<void(const std::optional<TextPair>&)>& toastHook() {
  static UpHook<void(const std::optional<TextPair>&)> hook("setServerActionToast");
  return hook;
}

std::optional<TextPair> sameInBoth(const QString& text) {
  if (text.isEmpty()) {
    return std::nullopt;
  }
  return TextPair{text, text};
}

}  // namespace

void setServerActionToast(std::function<void(const std::optional<TextPair>&)> toast) {
  toastHook().install(std::move(toast));
}

QCoro::Task<bool> runServerAction(std::function<QCoro::Task<void>()> action) {
  std::optional<TextPair> message;
  try {
    // `action` is taken by value, so the captures of a lambda stay alive in this coroutine's frame
    // while it is suspended.
    co_await action();
    co_return true;
  } catch (const RequestError& error) {
    // RequestError is a std::exception too, so its handler has to come first or the not-found text
    // would not be chosen.
    message = error.hasErrorType(MSExceptionType::notFound)
                  ? TextPair{QStringLiteral("请求的资源不存在"),
                             QStringLiteral("Request resource not found")}
                  : sameInBoth(error.message);
  } catch (const std::exception& error) {
    message = sameInBoth(QString::fromUtf8(error.what()));
  }
  toastHook()(message);
  co_return false;
}

}  // namespace lirafon
