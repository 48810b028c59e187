#pragma once

#include <functional>

#include "core/text_pair.h"

namespace lirafon {

enum class NoticeKind { warning, error };

// Notices of the shell (start-up failures, an expired sign-in) shown as toasts. The view kit
// installs the presenter once the main window exists; notices given before are kept and shown
// then, in order.
void showShellNotice(NoticeKind kind, const TextPair& text);
void setShellNoticePresenter(std::function<void(NoticeKind, const QString&)> presenter);

}  // namespace lirafon
