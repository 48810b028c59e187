#include "ui/common/rating_bar.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/app_icons.h"

namespace lirafon {

namespace {

const QColor kAmber(0xFF, 0xB3, 0x00);

}  // namespace

RatingBar::RatingBar(double value, bool allowHalf, int starSize, int starSpacing, QWidget* parent)
    : QWidget(parent), value_(std::clamp(value, 0.0, 5.0)), allowHalf_(allowHalf), starSize_(starSize),
      starSpacing_(starSpacing) {
  setFixedSize(sizeHint());
  setCursor(Qt::PointingHandCursor);
}

QSize RatingBar::sizeHint() const {
  return {5 * (starSize_ + 2 * starSpacing_), starSize_ + 2 * starSpacing_};
}

void RatingBar::setValue(double value) {
  value_ = std::clamp(value, 0.0, 5.0);
  update();
}

double RatingBar::valueAt(double x) const {
  const double cell = starSize_ + 2 * starSpacing_;
  const double position = std::clamp(x / cell, 0.0, 5.0);
  if (allowHalf_) {
    return std::clamp(std::ceil(position * 2) / 2, 0.5, 5.0);
  }
  return std::clamp(std::ceil(position), 1.0, 5.0);
}

void RatingBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const int cell = starSize_ + 2 * starSpacing_;
  for (int star = 0; star < 5; ++star) {
    AppIcon icon = AppIcon::starBorder;
    if (value_ >= star + 1) {
      icon = AppIcon::star;
    } else if (value_ >= star + 0.5) {
      icon = AppIcon::starHalf;
    }
    paintIcon(painter, QRectF(star * cell + starSpacing_, starSpacing_, starSize_, starSize_), icon, kAmber);
  }
}

void RatingBar::mouseReleaseEvent(QMouseEvent* event) {
  if (busy_ || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
    return;
  }
  const double chosen = valueAt(event->position().x());
  value_ = chosen;
  update();
  emit ratingChosen(chosen);
}

}  // namespace lirafon
