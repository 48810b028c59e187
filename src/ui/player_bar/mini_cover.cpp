#include "ui/player_bar/mini_cover.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include "app/app_icons.h"
#include "app/application_icon.h"
#include "app/notifiers/now_playing_visibility.h"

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
  if (!image.isNull() && image.cacheKey() == sourceKey_) {
    return;
  }
  sourceKey_ = image.cacheKey();
  if (image.isNull()) {
    ++scaling_;
    image_ = QImage();
    update();
    return;
  }
  scaleOffLoop(image);
}

// A cover is a decoded file of any size: made 44 px here, off the event loop, so a song change
// costs the loop nothing of it. The old picture stays until the new one is ready.
QCoro::Task<void> MiniCover::scaleOffLoop(QImage image) {
  QPointer<MiniCover> self(this);
  const quint64 request = ++scaling_;
  const QSize side = size() * devicePixelRatioF();
  const qreal ratio = devicePixelRatioF();
  auto scaling = QtConcurrent::run([image, side, ratio] {
    QImage scaled = image.scaled(side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
  });
  QImage scaled = co_await scaling;
  if (!self || request != self->scaling_) {
    co_return;
  }
  self->image_ = std::move(scaled);
  self->update();
}

void MiniCover::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addRoundedRect(rect(), kRadius, kRadius);
  painter.setClipPath(clip);
  if (image_.isNull()) {
    paintApplicationIcon(painter, rect());
  } else {
    const QSizeF drawn = image_.deviceIndependentSize();
    painter.drawImage(QPointF((width() - drawn.width()) / 2.0, (height() - drawn.height()) / 2.0), image_);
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
