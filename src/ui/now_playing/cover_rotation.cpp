#include "ui/now_playing/cover_rotation.h"

namespace lirafon {

CoverRotation::CoverRotation(QObject* parent) : QObject(parent) {
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  animation_.setDuration(kTurnMs);
  animation_.setLoopCount(-1);
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    turn_ = value.toDouble();
    emit turned();
  });
}

void CoverRotation::apply(RotationStep step) {
  wanted_ = step == RotationStep::run;
  if (step == RotationStep::reset) {
    animation_.stop();
    animation_.setCurrentTime(0);
    turn_ = 0;
    emit turned();
  }
  follow();
}

void CoverRotation::setViewShown(bool shown) {
  shown_ = shown;
  follow();
}

void CoverRotation::follow() {
  const bool run = wanted_ && shown_;
  if (run && animation_.state() == QAbstractAnimation::Paused) {
    animation_.resume();
  } else if (run && animation_.state() == QAbstractAnimation::Stopped) {
    // From where the disc stands, not from 0.
    const int at = static_cast<int>(turn_ * kTurnMs);
    animation_.start();
    animation_.setCurrentTime(at);
  } else if (!run && animation_.state() == QAbstractAnimation::Running) {
    animation_.pause();
  }
}

}  // namespace lirafon
