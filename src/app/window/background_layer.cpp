#include "app/window/background_layer.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>

namespace lirafon {

BackgroundLayer::BackgroundLayer(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BackgroundLayer::setPicture(const QString& path, std::optional<double> blurSigma) {
  picture_ = path.isEmpty() ? QImage() : QImage(path);
  blurred_ = !picture_.isNull() && blurSigma.value_or(0) > 0;
  if (blurred_) {
    picture_ = blurredImage(picture_, *blurSigma);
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

QImage blurredImage(const QImage& image, double sigma) {
  QGraphicsScene scene;
  auto* item = scene.addPixmap(QPixmap::fromImage(image));
  auto* blur = new QGraphicsBlurEffect;
  // The effect's radius spans about three standard deviations.
  blur->setBlurRadius(sigma * 3);
  blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
  item->setGraphicsEffect(blur);
  QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
  result.fill(Qt::transparent);
  QPainter painter(&result);
  scene.render(&painter, QRectF(result.rect()), QRectF(image.rect()));
  return result;
}

}  // namespace lirafon
