#include "app/window/background_layer.h"

#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>

#include "app/window/background_picture.h"

namespace lirafon {

BackgroundLayer::BackgroundLayer(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BackgroundLayer::setPicture(std::optional<QString> file, std::optional<double> blurSigma) {
  const Request request{std::move(file), std::max(0.0, blurSigma.value_or(0))};
  if (requested_ == request) {
    return;
  }
  requested_ = request;
  load(request.file, request.blurSigma);
}

void BackgroundLayer::clearPicture() {
  ++generation_;
  requested_.reset();
  picture_ = QImage();
  blurred_ = false;
  update();
}

QCoro::Task<void> BackgroundLayer::load(std::optional<QString> file, double blurSigma) {
  const QPointer<BackgroundLayer> self(this);
  const quint64 generation = ++generation_;
  auto decoding = QtConcurrent::run(decodedBackground, std::move(file), coverSize(), blurSigma);
  QImage picture = co_await decoding;
  if (!self || generation != self->generation_) {
    co_return;
  }
  self->picture_ = std::move(picture);
  self->blurred_ = blurSigma > 0;
  self->update();
  emit self->pictureShown();
}

QSize BackgroundLayer::coverSize() const {
  const QScreen* shown = screen();
  return shown ? shown->size() * shown->devicePixelRatio() : QSize();
}

void BackgroundLayer::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) {
    return;
  }
  const QSize covering = picture_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
  const QRect target(QPoint((width() - covering.width()) / 2, (height() - covering.height()) / 2), covering);
  // The pages above are translucent, so each of their repaints reaches down here: the painter's
  // clip (the region to redraw) keeps that to the part they redraw.
  QPainter painter(this);
  // Low filter quality, as the picture lies under everything and is mostly blurred.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(target, picture_);
}

}  // namespace lirafon
