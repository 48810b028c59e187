#pragma once

#include <QObject>
#include <QVariantAnimation>

#include "ui/now_playing/now_playing_layout.h"

namespace lirafon {

// The turn of a disc cover: a value from 0 to 1 (one whole turn) every 20 s, repeated. A pause
// keeps the angle, so resuming goes on from there. It never runs while its view is hidden: a
// hidden view costs no frames, and the turn picks up where it stood once the view shows again.
class CoverRotation : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTurnMs = 20000;

  explicit CoverRotation(QObject* parent = nullptr);

  void apply(RotationStep step);
  void setViewShown(bool shown);

  // 0..1 of a turn.
  double turn() const { return turn_; }
  // Whether the disc should turn (it only does while its view shows).
  bool wanted() const { return wanted_; }
  bool running() const { return animation_.state() == QAbstractAnimation::Running; }

 signals:
  void turned();

 private:
  void follow();

  QVariantAnimation animation_;
  double turn_ = 0;
  bool wanted_ = false;
  bool shown_ = false;
};

}  // namespace lirafon
