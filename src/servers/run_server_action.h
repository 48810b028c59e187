#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/text_pair.h"

namespace lirafon {

// Runs a server request for a screen: true when it completed; on any failure shows the error
// toast and gives false. The toast text is "请求的资源不存在" / "Request resource not found"
// for a not-found request error, the request error's message for another, the text of any
// other exception.
QCoro::Task<bool> runServerAction(std::function<QCoro::Task<void>()> action);

// The shell's error toast (none: its own default text); set at start-up.
void setServerActionToast(std::function<void(const std::optional<TextPair>&)> toast);

}  // namespace lirafon
