#include "app/gaussian_blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace lirafon {

namespace {

constexpr int kPasses = 3;

// Widths of the box blurs whose sequence comes closest to a Gaussian of that sigma.
std::array<int, kPasses> boxWidths(double sigma) {
  const double ideal = std::sqrt(12.0 * sigma * sigma / kPasses + 1.0);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) {
    --lower;
  }
  const int upper = lower + 2;
  const double lowerCount =
      (12.0 * sigma * sigma - kPasses * lower * lower - 4.0 * kPasses * lower - 3.0 * kPasses) / (-4.0 * lower - 4.0);
  const long passesAtLower = std::lround(lowerCount);
  std::array<int, kPasses> widths{};
  for (int i = 0; i < kPasses; ++i) {
    widths[i] = i < passesAtLower ? lower : upper;
  }
  return widths;
}

// One box blur of `count` pixels spaced `step` apart, starting at `first`, with the ends clamped.
void blurLine(uchar* first, int count, int step, int radius, std::vector<int>& line) {
  line.resize(static_cast<size_t>(count) * 4);
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < 4; ++c) {
      line[i * 4 + c] = first[i * step + c];
    }
  }
  const int width = 2 * radius + 1;
  for (int c = 0; c < 4; ++c) {
    auto at = [&](int i) { return line[std::clamp(i, 0, count - 1) * 4 + c]; };
    int sum = 0;
    for (int k = -radius; k <= radius; ++k) {
      sum += at(k);
    }
    for (int i = 0; i < count; ++i) {
      first[i * step + c] = static_cast<uchar>((sum + width / 2) / width);
      sum += at(i + radius + 1) - at(i - radius);
    }
  }
}

void boxBlur(QImage& image, int radius) {
  std::vector<int> line;
  const int bytesPerLine = static_cast<int>(image.bytesPerLine());
  for (int y = 0; y < image.height(); ++y) {
    blurLine(image.scanLine(y), image.width(), 4, radius, line);
  }
  for (int x = 0; x < image.width(); ++x) {
    blurLine(image.bits() + x * 4, image.height(), bytesPerLine, radius, line);
  }
}

}  // namespace

QImage gaussianBlurred(const QImage& image, double sigma) {
  if (sigma <= 0 || image.isNull()) {
    return image;
  }
  QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (const int width : boxWidths(sigma)) {
    boxBlur(result, (width - 1) / 2);
  }
  return result;
}

}  // namespace lirafon
