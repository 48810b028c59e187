#pragma once

#include <QImage>

#include <qcoro/qcorotask.h>

#include "core/records/audio_info.h"

namespace lirafon {

// The palette of a cover: the image is reduced to about 112 × 112 pixels, its colours (near
// black and near white left out, as they say nothing of the cover's hue) are cut into at most 16
// groups by median cut, and the standard swatches are the groups that best fit their targets of
// saturation and lightness, weighted by how much of the image they cover. A group serves one
// swatch only. Costs a few milliseconds: run it off the event loop (extractCoverPaletteOffLoop).
CoverPalette extractCoverPalette(const QImage& image);

// The same on a worker thread, resuming on the event loop.
QCoro::Task<CoverPalette> extractCoverPaletteOffLoop(QImage image);

}  // namespace lirafon
