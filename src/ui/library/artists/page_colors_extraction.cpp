#include "ui/library/artists/page_colors_extraction.h"

#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace lirafon {

namespace {

PicturePalette paletteOfFile(const QString& file) {
  QImageReader reader(file);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  // The palette samples about 112 × 112 pixels; decoding more would only cost time.
  if (size.isValid() && size.width() > 256) {
    reader.setScaledSize(size.scaled(256, 256, Qt::KeepAspectRatio));
  }
  return paletteOf(reader.read());
}

}  // namespace

PageColors pageColorsFromPalette(PageColors colors, const PicturePalette& palette) {
  if (palette.swatches.isEmpty()) {
    return colors;
  }
  const std::optional<QColor> order[] = {
      colors.isDark ? palette.darkMuted : palette.lightMuted,
      colors.isDark ? palette.darkVibrant : palette.lightVibrant,
      palette.muted,
      palette.vibrant,
  };
  for (const std::optional<QColor>& target : order) {
    if (target) {
      colors.backgroundColor = target->rgba();
      break;
    }
  }
  const QColor& common = palette.swatches.first().colour;
  colors.primaryColor = common.rgba();
  colors.titleColor = titleTextColourOn(common).rgba();
  return colors;
}

QCoro::Task<PageColors> extractPageColors(PageColors colors, QString pictureFile) {
  auto reading = QtConcurrent::run(paletteOfFile, pictureFile);
  const PicturePalette palette = co_await reading;
  co_return pageColorsFromPalette(colors, palette);
}

QCoro::Task<PageColors> artistPageColors(bool dark, std::optional<QString> pictureFile) {
  const PageColors colors{.isDark = dark};
  if (!pictureFile) {
    co_return colors;
  }
  auto extracting = extractPageColors(colors, *pictureFile);
  co_return co_await extracting;
}

}  // namespace lirafon
