#include "ui/player_bar/mini_cover.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/app_icons.h"
#include "app/notifiers/now_playing_visibility.h"
#include "ui/common/view_colors.h"

namespace lirafon {

namespace {

constexpr qreal kRadius = 4;

}  // namespace

MiniCover::MiniCover(QWidget* parent) : QWidget(parent) {
  setFixedSize(kSize, kSize);
  setCursor(Qt::PointingHandCursor);
  connect(&nowPlayingVisible(), &NowPlayingVisibility::changed, this, qOverload<>(&QWidget::update));
}

void MiniCover::setImage(const QImage& image) {
  image_ = image;
  update();
}

void MiniCover::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addRoundedRect(rect(), kRadius, kRadius);
  painter.setClipPath(clip);
  if (image_.isNull()) {
    painter.fillRect(rect(), withHslLightness(primaryColor(this), 0.85));
    paintIcon(painter, QRectF(rect()).adjusted(10, 10, -10, -10), AppIcon::musicNote, primaryColor(this));
  } else {
    const QImage scaled = image_.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(QPointF((width() - scaled.width()) / 2.0, (height() - scaled.height()) / 2.0), scaled);
  }
  if (hovered_) {
    painter.fillRect(rect(), QColor::fromRgba(0x61000000));
    const AppIcon icon = nowPlayingVisible().value() ? AppIcon::expand : AppIcon::fullScreen;
    const QRectF box((width() - 28) / 2.0, (height() - 28) / 2.0, 28, 28);
    paintIcon(painter, box, icon, QColor::fromRgba(0xB3FFFFFF));
  }
}

void MiniCover::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void MiniCover::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

void MiniCover::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit tapped();
  }
}

}  // namespace lirafon
