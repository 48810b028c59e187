// Renders the program's icon as the picture sizes of the desktop's icon theme, at build time, so
// that the pictures always match the drawing.
// Usage: render_icon_sizes <icon.svg> <theme folder> <side>... — each side N becomes
// <theme folder>/NxN/apps/lirafon.png.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <icon.svg> <theme folder> <side>...\n", argv[0]);
    return 2;
  }
  QSvgRenderer drawing(QString::fromLocal8Bit(argv[1]));
  if (!drawing.isValid()) {
    std::fprintf(stderr, "%s: not a readable SVG drawing\n", argv[1]);
    return 1;
  }
  const QDir theme(QString::fromLocal8Bit(argv[2]));
  for (int i = 3; i < argc; ++i) {
    const int side = QByteArray(argv[i]).toInt();
    if (side <= 0) {
      std::fprintf(stderr, "%s: not a picture side\n", argv[i]);
      return 2;
    }
    const QString folder = QStringLiteral("%1x%1/apps").arg(side);
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing.render(&painter);
    painter.end();
    const QString file = theme.filePath(folder + QStringLiteral("/lirafon.png"));
    if (!theme.mkpath(folder) || !picture.save(file)) {
      std::fprintf(stderr, "%s: could not be written\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
