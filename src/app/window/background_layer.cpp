#include "app/window/background_layer.h"

#include <QPainter>

#include "app/gaussian_blur.h"

namespace lirafon {

BackgroundLayer::BackgroundLayer(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BackgroundLayer::setPicture(const QString& path, std::optional<double> blurSigma) {
  picture_ = path.isEmpty() ? QImage() : QImage(path);
  blurred_ = !picture_.isNull() && blurSigma.value_or(0) > 0;
  if (blurred_) {
    picture_ = gaussianBlurred(picture_, *blurSigma);
  }
  update();
}

void BackgroundLayer::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) {
    return;
  }
  const QSize covering = picture_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
  const QRect target(QPoint((width() - covering.width()) / 2, (height() - covering.height()) / 2), covering);
  QPainter painter(this);
  // Low filter quality, as the picture lies under everything and is mostly blurred.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(target, picture_);
}

}  // namespace lirafon
