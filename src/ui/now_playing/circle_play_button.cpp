#include "ui/now_playing/circle_play_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "app/app_icons.h"
#include "app/notifiers/flag_notifier.h"
#include "app/window/volume_step.h"
#include "core/event_bus.h"
#include "core/settings/app_settings.h"
#include "core/settings/player_settings.h"
#include "core/settings/settings_savers.h"
#include "core/text_pair.h"
#include "playback/volume_changed_event.h"

namespace lirafon {

namespace {

constexpr double kVolumeStep = 0.1;
constexpr int kSideIcon = 30;
constexpr int kPlayIcon = 40;
constexpr double kRim = 2;

QEasingCurve easeOut() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
  return curve;
}

}  // namespace

void stepVolumeOfPage(int page) {
  PlayerSettings& settings = appSettings().playerSettings();
  if (page == 0) {
    settings.volume = steppedVolume(settings.volume, -kVolumeStep);
  } else if (page == 2) {
    settings.volume = steppedVolume(settings.volume, kVolumeStep);
  }
  savePlayerSettings();
  appEventBus().fire(VolumeChangedEvent{});
}

CirclePlayButton::CirclePlayButton(FlagNotifier& playing, std::function<void()> togglePlayPause,
                                   std::function<void(int)> onPage, QWidget* parent)
    : QWidget(parent), playing_(&playing), togglePlayPause_(std::move(togglePlayPause)), onPage_(std::move(onPage)) {
  setFixedSize(kSide, kSide);
  setCursor(Qt::PointingHandCursor);
  setToolTip(tr2(QStringLiteral("播放/暂停（上下滑动调节音量）"), QStringLiteral("Play/Pause (swipe to change the volume)")));
  connect(&playing, &FlagNotifier::changed, this, qOverload<>(&QWidget::update));
  slide_.setDuration(kSlideMs);
  slide_.setEasingCurve(easeOut());
  connect(&slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    // Setting the ends of a stopped animation reports a value as well.
    if (slide_.state() == QAbstractAnimation::Running) {
      page_ = value.toDouble();
      update();
    }
  });
  connect(&slide_, &QVariantAnimation::finished, this, [this] { arrive(static_cast<int>(std::lround(page_))); });
  returnTimer_.setSingleShot(true);
  returnTimer_.setInterval(kReturnDelayMs);
  connect(&returnTimer_, &QTimer::timeout, this, [this] {
    if (isVisible()) {
      slideTo(1);
    }
  });
}

bool CirclePlayButton::showsPause() const {
  return playing_ && playing_->value();
}

void CirclePlayButton::swipeTo(int page) {
  slideTo(std::clamp(page, 0, 2));
}

void CirclePlayButton::slideTo(int page) {
  slide_.stop();
  if (page_ == page) {
    arrive(page);
    return;
  }
  slide_.setStartValue(page_);
  slide_.setEndValue(static_cast<double>(page));
  slide_.start();
}

void CirclePlayButton::arrive(int page) {
  page_ = page;
  update();
  if (onPage_) {
    onPage_(page);
  }
  if (page != 1) {
    returnTimer_.start();
  }
}

void CirclePlayButton::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A hidden button stays where it is; it goes back to the middle at the next show at once.
  returnTimer_.stop();
  slide_.stop();
  page_ = 1;
}

void CirclePlayButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    pressY_ = event->position().y();
    dragStart_ = page_;
    dragged_ = false;
  }
}

void CirclePlayButton::mouseMoveEvent(QMouseEvent* event) {
  if (!pressY_) {
    return;
  }
  const double dy = event->position().y() - *pressY_;
  if (std::abs(dy) > 4) {
    dragged_ = true;
  }
  if (dragged_) {
    slide_.stop();
    page_ = std::clamp(dragStart_ - dy / kSide, 0.0, 2.0);
    update();
  }
}

void CirclePlayButton::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressY_ || event->button() != Qt::LeftButton) {
    return;
  }
  pressY_.reset();
  if (dragged_) {
    const double moved = page_ - dragStart_;
    const int target = std::abs(moved) >= 1.0 / 3 ? static_cast<int>(std::lround(dragStart_ + (moved > 0 ? 1 : -1)))
                                                   : static_cast<int>(std::lround(dragStart_));
    slideTo(std::clamp(target, 0, 2));
    return;
  }
  if (currentPage() == 1 && rect().contains(event->position().toPoint()) && togglePlayPause_) {
    togglePlayPause_();
  }
}

void CirclePlayButton::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0 || slide_.state() == QAbstractAnimation::Running) {
    return;
  }
  // The wheel turned up raises the volume, as volume wheels do.
  swipeTo(delta > 0 ? 2 : 0);
  event->accept();
}

void CirclePlayButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF circle = QRectF(rect()).adjusted(kRim / 2, kRim / 2, -kRim / 2, -kRim / 2);
  QPainterPath clip;
  clip.addEllipse(circle);
  painter.save();
  painter.setClipPath(clip);
  for (int page = 0; page < 3; ++page) {
    const double top = (page - page_) * kSide;
    if (top <= -kSide || top >= kSide) {
      continue;
    }
    const int iconSide = page == 1 ? kPlayIcon : kSideIcon;
    const QRectF box((kSide - iconSide) / 2.0, top + (kSide - iconSide) / 2.0, iconSide, iconSide);
    const AppIcon icon = page == 0 ? AppIcon::volumeDown
                         : page == 2 ? AppIcon::volumeUp
                                     : (showsPause() ? AppIcon::pause : AppIcon::play);
    paintIcon(painter, box, icon, Qt::white);
  }
  painter.restore();
  painter.setPen(QPen(Qt::white, kRim));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(circle);
}

}  // namespace lirafon
