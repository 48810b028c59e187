#include "app/application_icon.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace lirafon {

void paintApplicationIcon(QPainter& painter, const QRectF& box) {
  const qreal side = std::min(box.width(), box.height());
  QSvgRenderer drawing(QStringLiteral(":/icons/lirafon.svg"));
  drawing.render(&painter, QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side));
}

QImage applicationIconImage(int side) {
  QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  paintApplicationIcon(painter, picture.rect());
  return picture;
}

QIcon applicationIcon() {
  QIcon icon;
  for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
    icon.addPixmap(QPixmap::fromImage(applicationIconImage(side)));
  }
  return icon;
}

}  // namespace lirafon
