#include "app/shell_notices.h"

#include <QList>

#include "core/text_pair.h"

namespace lirafon {
namespace {

struct Notices {
  std::function<void(NoticeKind, const QString&)> presenter;
  QList<std::pair<NoticeKind, TextPair>> pending;
};

Notices& notices() {
  static Notices state;
  return state;
}

}  // namespace

void showShellNotice(NoticeKind kind, const TextPair& text) {
  Notices& state = notices();
  if (state.presenter) {
    state.presenter(kind, textOf(text));
  } else {
    state.pending.append({kind, text});
  }
}

void setShellNoticePresenter(std::function<void(NoticeKind, const QString&)> presenter) {
  Notices& state = notices();
  state.presenter = std::move(presenter);
  if (!state.presenter) {
    return;
  }
  for (const auto& [kind, text] : std::exchange(state.pending, {})) {
    state.presenter(kind, textOf(text));
  }
}

}  // namespace lirafon
