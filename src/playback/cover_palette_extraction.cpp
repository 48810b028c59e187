#include "playback/cover_palette_extraction.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <queue>
#include <vector>

namespace lirafon {

namespace {

constexpr int kTargetArea = 112 * 112;
constexpr int kMaxGroups = 16;
constexpr int kQuantBits = 5;

// A colour reduced to 5 bits a channel, and how many pixels have it.
struct QuantizedColour {
  std::array<int, 3> channels;
  int population;
};

struct Swatch {
  QColor colour;
  int population;
};

// Saturation and lightness a swatch must have, and what it is scored against.
struct SwatchTarget {
  double minSaturation;
  double targetSaturation;
  double maxSaturation;
  double minLightness;
  double targetLightness;
  double maxLightness;
};

constexpr SwatchTarget kLightVibrant{0.35, 1.0, 1.0, 0.55, 0.74, 1.0};
constexpr SwatchTarget kVibrant{0.35, 1.0, 1.0, 0.3, 0.5, 0.7};
constexpr SwatchTarget kMuted{0.0, 0.3, 0.4, 0.3, 0.5, 0.7};

constexpr double kSaturationWeight = 0.24;
constexpr double kLightnessWeight = 0.52;
constexpr double kPopulationWeight = 0.24;

bool isNearBlackOrWhite(const QColor& colour) {
  const double lightness = colour.lightnessF();
  return lightness <= 0.05 || lightness >= 0.95;
}

QImage reduced(const QImage& image) {
  const qint64 area = qint64(image.width()) * image.height();
  QImage small = image;
  if (area > kTargetArea) {
    const double scale = std::sqrt(double(kTargetArea) / double(area));
    small = image.scaled(std::max(1, qRound(image.width() * scale)), std::max(1, qRound(image.height() * scale)),
                         Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  return small.convertToFormat(QImage::Format_ARGB32);
}

std::vector<QuantizedColour> histogramOf(const QImage& image) {
  constexpr int kLevels = 1 << kQuantBits;
  std::vector<int> counts(kLevels * kLevels * kLevels, 0);
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = line[x];
      if (qAlpha(pixel) < 128) {
        continue;
      }
      const int r = qRed(pixel) >> (8 - kQuantBits);
      const int g = qGreen(pixel) >> (8 - kQuantBits);
      const int b = qBlue(pixel) >> (8 - kQuantBits);
      ++counts[(r * kLevels + g) * kLevels + b];
    }
  }
  std::vector<QuantizedColour> colours;
  for (int index = 0; index < int(counts.size()); ++index) {
    if (counts[index] == 0) {
      continue;
    }
    const std::array<int, 3> channels{index / (kLevels * kLevels), (index / kLevels) % kLevels, index % kLevels};
    const QColor colour = QColor::fromRgb(channels[0] << (8 - kQuantBits), channels[1] << (8 - kQuantBits),
                                          channels[2] << (8 - kQuantBits));
    if (!isNearBlackOrWhite(colour)) {
      colours.push_back({channels, counts[index]});
    }
  }
  return colours;
}

// The colours [begin, end) of the histogram, which a median cut splits along its widest channel.
struct ColourBox {
  int begin;
  int end;
  std::array<int, 3> low;
  std::array<int, 3> high;

  qint64 volume() const {
    qint64 volume = 1;
    for (int c = 0; c < 3; ++c) {
      volume *= high[c] - low[c] + 1;
    }
    return volume;
  }
  bool splittable() const { return end - begin > 1; }
};

ColourBox boxOf(const std::vector<QuantizedColour>& colours, int begin, int end) {
  ColourBox box{begin, end, {255, 255, 255}, {0, 0, 0}};
  for (int i = begin; i < end; ++i) {
    for (int c = 0; c < 3; ++c) {
      box.low[c] = std::min(box.low[c], colours[i].channels[c]);
      box.high[c] = std::max(box.high[c], colours[i].channels[c]);
    }
  }
  return box;
}

// Splits at the population's median along the widest channel; both halves hold a colour.
std::pair<ColourBox, ColourBox> split(std::vector<QuantizedColour>& colours, const ColourBox& box) {
  int channel = 0;
  for (int c = 1; c < 3; ++c) {
    if (box.high[c] - box.low[c] > box.high[channel] - box.low[channel]) {
      channel = c;
    }
  }
  std::sort(colours.begin() + box.begin, colours.begin() + box.end,
            [channel](const QuantizedColour& a, const QuantizedColour& b) { return a.channels[channel] < b.channels[channel]; });
  qint64 total = 0;
  for (int i = box.begin; i < box.end; ++i) {
    total += colours[i].population;
  }
  qint64 running = 0;
  int cut = box.begin + 1;
  for (int i = box.begin; i < box.end - 1; ++i) {
    running += colours[i].population;
    if (running * 2 >= total) {
      cut = i + 1;
      break;
    }
    cut = i + 2;
  }
  cut = std::clamp(cut, box.begin + 1, box.end - 1);
  return {boxOf(colours, box.begin, cut), boxOf(colours, cut, box.end)};
}

Swatch averageOf(const std::vector<QuantizedColour>& colours, const ColourBox& box) {
  std::array<qint64, 3> sums{0, 0, 0};
  qint64 population = 0;
  for (int i = box.begin; i < box.end; ++i) {
    for (int c = 0; c < 3; ++c) {
      sums[c] += qint64(colours[i].channels[c]) * colours[i].population;
    }
    population += colours[i].population;
  }
  const auto channel = [&](int c) {
    const double quantized = double(sums[c]) / double(population);
    return std::clamp(qRound(quantized * 255.0 / ((1 << kQuantBits) - 1)), 0, 255);
  };
  return {QColor::fromRgb(channel(0), channel(1), channel(2)), int(population)};
}

std::vector<Swatch> medianCut(std::vector<QuantizedColour> colours) {
  if (colours.empty()) {
    return {};
  }
  const auto byVolume = [](const ColourBox& a, const ColourBox& b) { return a.volume() < b.volume(); };
  std::priority_queue<ColourBox, std::vector<ColourBox>, decltype(byVolume)> boxes(byVolume);
  boxes.push(boxOf(colours, 0, int(colours.size())));
  std::vector<ColourBox> finished;
  while (!boxes.empty() && int(boxes.size() + finished.size()) < kMaxGroups) {
    const ColourBox box = boxes.top();
    boxes.pop();
    if (!box.splittable()) {
      finished.push_back(box);
      continue;
    }
    const auto [first, second] = split(colours, box);
    boxes.push(first);
    boxes.push(second);
  }
  for (; !boxes.empty(); boxes.pop()) {
    finished.push_back(boxes.top());
  }
  std::vector<Swatch> swatches;
  for (const ColourBox& box : finished) {
    swatches.push_back(averageOf(colours, box));
  }
  std::sort(swatches.begin(), swatches.end(), [](const Swatch& a, const Swatch& b) { return a.population > b.population; });
  return swatches;
}

bool fits(const QColor& colour, const SwatchTarget& target) {
  const double saturation = colour.hslSaturationF();
  const double lightness = colour.lightnessF();
  return saturation >= target.minSaturation && saturation <= target.maxSaturation &&
         lightness >= target.minLightness && lightness <= target.maxLightness;
}

double scoreOf(const Swatch& swatch, const SwatchTarget& target, int largestPopulation) {
  return kSaturationWeight * (1.0 - std::abs(swatch.colour.hslSaturationF() - target.targetSaturation)) +
         kLightnessWeight * (1.0 - std::abs(swatch.colour.lightnessF() - target.targetLightness)) +
         kPopulationWeight * double(swatch.population) / double(largestPopulation);
}

std::optional<QColor> pick(const std::vector<Swatch>& swatches, const SwatchTarget& target, std::vector<bool>& used) {
  const int largest = swatches.empty() ? 1 : swatches.front().population;
  std::optional<size_t> best;
  double bestScore = -1;
  for (size_t i = 0; i < swatches.size(); ++i) {
    if (used[i] || !fits(swatches[i].colour, target)) {
      continue;
    }
    const double score = scoreOf(swatches[i], target, largest);
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  if (!best) {
    return std::nullopt;
  }
  used[*best] = true;
  return swatches[*best].colour;
}

}  // namespace

CoverPalette extractCoverPalette(const QImage& image) {
  if (image.isNull()) {
    return {};
  }
  const std::vector<Swatch> swatches = medianCut(histogramOf(reduced(image)));
  CoverPalette palette;
  for (const Swatch& swatch : swatches) {
    palette.dominant.append(swatch.colour);
  }
  std::vector<bool> used(swatches.size(), false);
  // In the order of the standard targets, so each swatch goes to the target it fits first.
  palette.lightVibrant = pick(swatches, kLightVibrant, used);
  palette.vibrant = pick(swatches, kVibrant, used);
  palette.muted = pick(swatches, kMuted, used);
  return palette;
}

QCoro::Task<CoverPalette> extractCoverPaletteOffLoop(QImage image) {
  auto extracting = QtConcurrent::run([image] { return extractCoverPalette(image); });
  co_return co_await extracting;
}

}  // namespace lirafon
