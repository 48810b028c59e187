#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <QCoroTask>

#include "core/records/page_colors.h"

namespace lirafon {

// One colour of a picture's palette and how many of the picture's pixels it stands for.
struct PaletteSwatch {
  QColor colour;
  int population = 0;
};

// The picture's main colours, most common first: its pixels (scaled down) quantised into at
// most 16 boxes of the colour space, each box one swatch.
QList<PaletteSwatch> paletteOf(const QImage& picture);

// The six standard palette targets: the swatch that suits each best, each swatch used once.
struct PaletteTargets {
  std::optional<QColor> lightVibrant, vibrant, darkVibrant, lightMuted, muted, darkMuted;
};
PaletteTargets paletteTargetsOf(const QList<PaletteSwatch>& swatches);

// White or black, at the least opacity that still reads as a title on the colour.
QColor titleTextColourOn(const QColor& background);

// The colours a page takes from a picture: the background from the first target present of dark
// muted (light muted in the light appearance), dark vibrant (light vibrant), muted, vibrant; the
// primary colour the most common one, the title colour the title text colour on it. A picture
// without colours changes nothing.
PageColors extractPageColors(PageColors colors, const QImage& picture);
// The same from a picture file, decoded off the event loop.
QCoro::Task<PageColors> extractPageColors(PageColors colors, QString file);

}  // namespace lirafon
