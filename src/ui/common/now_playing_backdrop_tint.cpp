#include "ui/common/now_playing_backdrop_tint.h"

#include <QPainter>

namespace lirafon {

namespace {

void drawCovering(QPainter& painter, const QRect& area, const QImage& picture, double opacity) {
  if (picture.isNull() || opacity <= 0) {
    return;
  }
  const QSize drawn = picture.size().scaled(area.size(), Qt::KeepAspectRatioByExpanding);
  const QRect target(area.center().x() - drawn.width() / 2 + 1, area.center().y() - drawn.height() / 2 + 1,
                     drawn.width(), drawn.height());
  painter.setOpacity(opacity);
  painter.drawImage(target, picture);
}

}  // namespace

NowPlayingBackdropTint::NowPlayingBackdropTint(QWidget* parent) : QWidget(parent) {
  fade_.setDuration(kFadeMs);
  fade_.setEasingCurve(QEasingCurve::Linear);
  connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    secondOpacity_ = value.toDouble();
    update();
  });
}

void NowPlayingBackdropTint::setFallback(const QImage& picture) {
  fallback_ = picture;
  update();
}

void NowPlayingBackdropTint::setSlots(const QImage& first, const QImage& second, bool secondInFront) {
  first_ = first;
  second_ = second;
  if (secondInFront != secondInFront_) {
    secondInFront_ = secondInFront;
    fade_.stop();
    fade_.setStartValue(secondOpacity_);
    fade_.setEndValue(secondInFront ? 1.0 : 0.0);
    fade_.start();
  }
  update();
}

void NowPlayingBackdropTint::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setClipRect(rect());
  drawCovering(painter, rect(), first_.isNull() ? fallback_ : first_, 1.0 - secondOpacity_);
  drawCovering(painter, rect(), second_, secondOpacity_);
}

}  // namespace lirafon
