#pragma once

#include <QImage>

namespace lirafon {

// The image under a Gaussian blur of the given sigma (the same on both axes), with its edges
// clamped: pixels beyond the border repeat the border, so the edges do not fade out. Three box
// blurs approximate the Gaussian. A sigma of 0 or less gives the image unchanged.
QImage gaussianBlurred(const QImage& image, double sigma);

}  // namespace lirafon
