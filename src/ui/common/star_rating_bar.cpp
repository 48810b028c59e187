#include "ui/common/star_rating_bar.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/app_icons.h"

namespace lirafon {

namespace {

constexpr int kStars = 5;
constexpr int kGap = 2;
const QColor kStarColour(0xFF, 0xC1, 0x07);

}  // namespace

StarRatingBar::StarRatingBar(bool allowHalves, int starSize, QWidget* parent)
    : QWidget(parent), allowHalves_(allowHalves), starSize_(starSize) {
  setFixedSize(sizeHint());
  setCursor(Qt::PointingHandCursor);
}

QSize StarRatingBar::sizeHint() const {
  return {kStars * starSize_ + (kStars - 1) * kGap, starSize_};
}

void StarRatingBar::setRating(double rating) {
  rating = std::clamp(rating, 0.0, static_cast<double>(kStars));
  if (rating != rating_) {
    rating_ = rating;
    update();
  }
}

double StarRatingBar::ratingAt(int x) const {
  const double step = starSize_ + kGap;
  const double position = std::clamp(static_cast<double>(x) / step, 0.0, static_cast<double>(kStars));
  const double whole = std::floor(position);
  const double inside = (position - whole) * step / starSize_;
  double rating = whole + 1;
  if (allowHalves_ && inside < 0.5) {
    rating = whole + 0.5;
  }
  return std::min(rating, static_cast<double>(kStars));
}

void StarRatingBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  for (int star = 0; star < kStars; ++star) {
    const QRectF box(star * (starSize_ + kGap), 0, starSize_, starSize_);
    AppIcon icon = AppIcon::starBorder;
    if (rating_ >= star + 1) {
      icon = AppIcon::star;
    } else if (rating_ >= star + 0.5) {
      icon = AppIcon::starHalf;
    }
    paintIcon(painter, box, icon, kStarColour);
  }
}

void StarRatingBar::mousePressEvent(QMouseEvent* event) {
  if (ignoresInput_ || event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  pressed_ = true;
  setRating(ratingAt(event->position().toPoint().x()));
}

void StarRatingBar::mouseMoveEvent(QMouseEvent* event) {
  if (pressed_ && !ignoresInput_) {
    setRating(ratingAt(event->position().toPoint().x()));
  }
}

void StarRatingBar::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  pressed_ = false;
  if (!ignoresInput_) {
    emit ratingChosen(rating_);
  }
}

}  // namespace lirafon
