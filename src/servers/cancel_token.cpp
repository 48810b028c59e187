#include "servers/cancel_token.h"

namespace lirafon {

CancelToken::CancelToken() : state_(std::make_shared<CancelSignal>()) {}

void CancelToken::cancel() {
  if (state_->cancelled) {
    return;
  }
  state_->cancelled = true;
  emit state_->triggered();
}

bool CancelToken::isCancelled() const {
  return state_->cancelled;
}

}  // namespace lirafon
