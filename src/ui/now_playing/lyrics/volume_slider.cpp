#include "ui/now_playing/lyrics/volume_slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/app_icons.h"

namespace lirafon {

namespace {

constexpr int kCornerRadius = 10;
constexpr int kReadoutInset = 8;
constexpr int kIconSize = 24;
const QColor kBarBackground = QColor::fromRgba(0x1AFFFFFF);
// The track's edge, so that the bar's extent shows on any backdrop.
const QColor kTrackEdge = QColor::fromRgba(0x33FFFFFF);
constexpr qreal kLevelInset = 4;
const QColor kFill = QColor::fromRgba(0xFFFFFFFF);
const QColor kPreviewBeyond = QColor::fromRgba(0x3DFFFFFF);
const QColor kPreviewOver = QColor::fromRgba(0x42000000);
const QColor kReadout = QColor::fromRgba(0xFFE0E0E0);
const QColor kIconIn = QColor::fromRgba(0xB3FFFFFF);
const QColor kIconOut = QColor::fromRgba(0xFFE0E0E0);
// The readout and the icon where the white fill lies under them: light on white is unreadable.
const QColor kOnFill = QColor::fromRgba(0xDE000000);

QString percentOf(double width) {
  return QString::number(static_cast<int>(std::ceil(width / VolumeSlider::kBarWidth * 100.0))) + QLatin1Char('%');
}

}  // namespace

VolumeSlider::VolumeSlider(double volume, std::function<void(double)> onChanged, std::function<void(bool)> onDragging,
                           Clock& clock, QWidget* parent)
    : QWidget(parent),
      onChanged_(std::move(onChanged)),
      onDragging_(std::move(onDragging)),
      clock_(clock),
      valueWidth_(clampedWidth(volume * kBarWidth)) {
  setMouseTracking(true);
  setFixedSize(sizeHint());
  setCursor(Qt::PointingHandCursor);
  slide_.setStartValue(0.0);
  slide_.setEndValue(1.0);
  slide_.setDuration(static_cast<int>(kSlide.count()));
  slide_.setEasingCurve(QEasingCurve::Linear);
  connect(&slide_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void VolumeSlider::setVolume(double volume) {
  if (pressed_) {
    return;
  }
  valueWidth_ = clampedWidth(volume * kBarWidth);
  update();
}

QString VolumeSlider::readout() const {
  return percentOf(hoverWidth_ != 0 ? hoverWidth_ : valueWidth_);
}

VolumeSlider::Glyph VolumeSlider::glyph() const {
  const double share = valueWidth_ / kBarWidth;
  if (share == 0) {
    return Glyph::off;
  }
  return share >= 0.5 ? Glyph::up : Glyph::down;
}

double VolumeSlider::clampedWidth(double x) {
  return std::clamp(x, 0.0, kBarWidth);
}

void VolumeSlider::expand() {
  expanded_ = true;
  slide_.setDirection(QAbstractAnimation::Forward);
  slide_.start();
  update();
}

void VolumeSlider::collapse() {
  hideTimer_.reset();
  expanded_ = false;
  slide_.setDirection(QAbstractAnimation::Backward);
  slide_.start();
  update();
}

QPainterPath VolumeSlider::levelPath(double width) {
  // The level lies inside the bar, so that the bar shows as a track around it also where the
  // level takes all of it (the volume starts at 100 %): a bar filled to its edges reads as a
  // plain white button.
  const QRectF inner =
      QRectF(0, 0, kBarWidth, kBarHeight).adjusted(kLevelInset, kLevelInset, -kLevelInset, -kLevelInset);
  QPainterPath level;
  if (width > 0) {
    const qreal radius = kCornerRadius - kLevelInset;
    level.addRoundedRect(QRectF(inner.topLeft(), QSizeF(width / kBarWidth * inner.width(), inner.height())), radius,
                         radius);
  }
  return level;
}

void VolumeSlider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double shown = slide();
  if (shown > 0) {
    painter.save();
    painter.setOpacity(shown);
    // Stretched about its left edge.
    painter.scale(shown, 1.0);
    paintBar(painter);
    painter.restore();
  }
  paintGlyph(painter, QTransform::fromScale(shown, 1.0).map(levelPath(valueWidth_)));
}

void VolumeSlider::paintBar(QPainter& painter) const {
  QPainterPath box;
  box.addRoundedRect(QRectF(0.5, 0.5, kBarWidth - 1, kBarHeight - 1), kCornerRadius, kCornerRadius);
  painter.setPen(QPen(kTrackEdge, 1));
  painter.setBrush(kBarBackground);
  painter.drawPath(box);
  const QPainterPath level = levelPath(valueWidth_);
  painter.fillPath(level, kFill);
  if (hoverWidth_ > 0) {
    painter.fillPath(levelPath(hoverWidth_), hoverWidth_ > valueWidth_ ? kPreviewBeyond : kPreviewOver);
  }
  QFont font = this->font();
  font.setPixelSize(12);
  painter.setFont(font);
  const QRectF readoutBox(0, 0, kBarWidth - kReadoutInset, kBarHeight);
  QPainterPath whole;
  whole.addRect(QRectF(0, 0, kBarWidth, kBarHeight));
  for (const auto& [part, colour] : {std::pair{whole.subtracted(level), kReadout}, std::pair{level, kOnFill}}) {
    painter.save();
    painter.setClipPath(part, Qt::IntersectClip);
    painter.setPen(colour);
    painter.drawText(readoutBox, Qt::AlignRight | Qt::AlignVCenter, readout());
    painter.restore();
  }
}

void VolumeSlider::paintGlyph(QPainter& painter, const QPainterPath& shownLevel) const {
  static constexpr AppIcon kGlyphs[] = {AppIcon::volumeOff, AppIcon::volumeDown, AppIcon::volumeUp};
  const AppIcon shownGlyph = kGlyphs[static_cast<int>(glyph())];
  const QRectF icon = QRectF(iconRect()).adjusted((kBarHeight - kIconSize) / 2.0, (kBarHeight - kIconSize) / 2.0,
                                                   -(kBarHeight - kIconSize) / 2.0, -(kBarHeight - kIconSize) / 2.0);
  QPainterPath whole;
  whole.addRect(rect());
  const QColor iconColour = expanded_ ? kIconOut : kIconIn;
  for (const auto& [part, colour] :
       {std::pair{whole.subtracted(shownLevel), iconColour}, std::pair{shownLevel, kOnFill}}) {
    if (!part.isEmpty()) {
      painter.save();
      painter.setClipPath(part);
      paintIcon(painter, icon, shownGlyph, colour);
      painter.restore();
    }
  }
}

void VolumeSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  if (!expanded_) {
    iconPressed_ = iconRect().contains(event->position().toPoint());
    return;
  }
  pressed_ = true;
  hideTimer_.reset();
  hoverWidth_ = 0;
  valueWidth_ = clampedWidth(event->position().x());
  update();
}

void VolumeSlider::mouseMoveEvent(QMouseEvent* event) {
  if (!expanded_) {
    return;
  }
  const double x = clampedWidth(event->position().x());
  if (pressed_) {
    if (onDragging_) {
      onDragging_(true);
    }
    valueWidth_ = x;
  } else {
    hoverWidth_ = x;
  }
  update();
}

void VolumeSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  if (iconPressed_) {
    iconPressed_ = false;
    if (!expanded_ && iconRect().contains(event->position().toPoint())) {
      expand();
    }
    return;
  }
  if (!pressed_) {
    return;
  }
  pressed_ = false;
  if (onDragging_) {
    onDragging_(false);
  }
  if (onChanged_) {
    onChanged_(valueWidth_ / kBarWidth);
  }
}

void VolumeSlider::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  hideTimer_.reset();
}

void VolumeSlider::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (!expanded_) {
    return;
  }
  hoverWidth_ = 0;
  hideTimer_ = clock_.start(kHideDelay, false, [this] { collapse(); });
  update();
}

}  // namespace lirafon
