#include "ui/library/cross_fade_cover.h"

#include <QPainter>

namespace lirafon {

namespace {

// Draws the old picture over the cover; it takes no input.
class FadingPicture : public QWidget {
 public:
  explicit FadingPicture(CrossFadeCover* owner, const QPixmap* picture, const qreal* opacity)
      : QWidget(owner), picture_(picture), opacity_(opacity) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (*opacity_ <= 0 || picture_->isNull()) {
      return;
    }
    QPainter painter(this);
    painter.setOpacity(*opacity_);
    painter.drawPixmap(rect(), *picture_);
  }

 private:
  const QPixmap* picture_;
  const qreal* opacity_;
};

}  // namespace

CrossFadeCover::CrossFadeCover(int size, qreal cornerRadius, QWidget* parent)
    : QWidget(parent), cover_(new CoverView(CoverSource{}, {.width = size, .cornerRadius = cornerRadius}, this)) {
  setFixedSize(size, size);
  cover_->setFixedSize(size, size);
  overlay_ = new FadingPicture(this, &previous_, &fadingOpacity_);
  overlay_->setGeometry(rect());
  overlay_->raise();
  fade_.setDuration(kFadeMs);
  fade_.setStartValue(1.0);
  fade_.setEndValue(0.0);
  connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    fadingOpacity_ = value.toReal();
    overlay_->update();
  });
  connect(&fade_, &QVariantAnimation::finished, this, [this] { previous_ = QPixmap(); });
  giveUp_.setSingleShot(true);
  giveUp_.setInterval(kWaitForPictureMs);
  connect(&giveUp_, &QTimer::timeout, this, &CrossFadeCover::startFade);
  connect(cover_, &CoverView::pictureShown, this, &CrossFadeCover::startFade);
}

void CrossFadeCover::setSource(const CoverSource& source) {
  if (!cover_->picture().isNull()) {
    previous_ = cover_->grab();
    fadingOpacity_ = 1;
    fade_.stop();
    overlay_->update();
    giveUp_.start();
  }
  cover_->setSource(source);
}

void CrossFadeCover::startFade() {
  giveUp_.stop();
  if (previous_.isNull() || fade_.state() == QAbstractAnimation::Running) {
    return;
  }
  fade_.start();
}

}  // namespace lirafon
