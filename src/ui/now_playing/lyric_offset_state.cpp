#include "ui/now_playing/lyric_offset_state.h"

namespace lirafon {

LyricOffsetState::LyricOffsetState(qint64 offsetMs, QObject* parent) : QObject(parent), offsetMs_(offsetMs) {}

void LyricOffsetState::setOffsetMs(qint64 offsetMs) {
  if (offsetMs == offsetMs_) {
    return;
  }
  offsetMs_ = offsetMs;
  emit offsetChanged();
}

void LyricOffsetState::setBarVisible(bool visible) {
  if (visible == barVisible_) {
    return;
  }
  barVisible_ = visible;
  emit barVisibleChanged();
}

}  // namespace lirafon
