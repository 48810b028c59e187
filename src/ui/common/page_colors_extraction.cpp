#include "ui/common/page_colors_extraction.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace lirafon {

namespace {

constexpr int kMaxSwatches = 16;
// The pixels a palette is built from: the picture is scaled down to about this many.
constexpr int kSampleArea = 112 * 112;
constexpr int kQuantBits = 5;
constexpr int kQuantLevels = 1 << kQuantBits;

struct Bucket {
  int r;
  int g;
  int b;
  int count;
};

// A box of quantised colours, split along its longest side at the median until there are
// enough boxes.
struct Box {
  std::vector<Bucket> buckets;

  int population() const {
    int total = 0;
    for (const Bucket& bucket : buckets) {
      total += bucket.count;
    }
    return total;
  }
  // 0 red, 1 green, 2 blue: the channel with the widest range, and that range.
  std::pair<int, int> longestSide() const {
    std::array<int, 3> low{kQuantLevels, kQuantLevels, kQuantLevels};
    std::array<int, 3> high{0, 0, 0};
    for (const Bucket& bucket : buckets) {
      const std::array<int, 3> channels{bucket.r, bucket.g, bucket.b};
      for (int c = 0; c < 3; ++c) {
        low[c] = std::min(low[c], channels[c]);
        high[c] = std::max(high[c], channels[c]);
      }
    }
    int side = 0;
    for (int c = 1; c < 3; ++c) {
      if (high[c] - low[c] > high[side] - low[side]) {
        side = c;
      }
    }
    return {side, high[side] - low[side]};
  }
  PaletteSwatch swatch() const {
    double r = 0;
    double g = 0;
    double b = 0;
    const int total = population();
    for (const Bucket& bucket : buckets) {
      r += bucket.r * bucket.count;
      g += bucket.g * bucket.count;
      b += bucket.b * bucket.count;
    }
    const auto level = [total](double sum) {
      return std::clamp(static_cast<int>(std::lround(sum / total * 255.0 / (kQuantLevels - 1))), 0, 255);
    };
    return {QColor(level(r), level(g), level(b)), total};
  }
};

struct Target {
  double minLightness, targetLightness, maxLightness;
  double minSaturation, targetSaturation, maxSaturation;
};

constexpr Target kLightVibrant{0.55, 0.74, 1.0, 0.35, 1.0, 1.0};
constexpr Target kVibrant{0.3, 0.5, 0.7, 0.35, 1.0, 1.0};
constexpr Target kDarkVibrant{0.0, 0.26, 0.45, 0.35, 1.0, 1.0};
constexpr Target kLightMuted{0.55, 0.74, 1.0, 0.0, 0.3, 0.4};
constexpr Target kMuted{0.3, 0.5, 0.7, 0.0, 0.3, 0.4};
constexpr Target kDarkMuted{0.0, 0.26, 0.45, 0.0, 0.3, 0.4};

double relativeLuminance(const QColor& colour) {
  const auto channel = [](double value) {
    value /= 255.0;
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

double contrast(const QColor& foreground, const QColor& background) {
  const double a = relativeLuminance(foreground) + 0.05;
  const double b = relativeLuminance(background) + 0.05;
  return std::max(a, b) / std::min(a, b);
}

QColor blended(const QColor& foreground, int alpha, const QColor& background) {
  const double share = alpha / 255.0;
  const auto mix = [share](int f, int b) { return static_cast<int>(std::lround(f * share + b * (1 - share))); };
  return QColor(mix(foreground.red(), background.red()), mix(foreground.green(), background.green()),
                mix(foreground.blue(), background.blue()));
}

// The least alpha at which the text colour reaches the contrast on the background; -1 when even
// an opaque one does not.
int minimumAlpha(const QColor& text, const QColor& background, double wanted) {
  if (contrast(text, background) < wanted) {
    return -1;
  }
  int low = 0;
  int high = 255;
  while (low < high) {
    const int middle = (low + high) / 2;
    if (contrast(blended(text, middle, background), background) < wanted) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return high;
}

QImage sampled(const QImage& picture) {
  const int area = picture.width() * picture.height();
  QImage small = picture;
  if (area > kSampleArea) {
    const double scale = std::sqrt(static_cast<double>(kSampleArea) / area);
    small = picture.scaled(std::max(1, static_cast<int>(picture.width() * scale)),
                           std::max(1, static_cast<int>(picture.height() * scale)), Qt::IgnoreAspectRatio,
                           Qt::FastTransformation);
  }
  return small.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

QList<PaletteSwatch> paletteOf(const QImage& picture) {
  if (picture.isNull()) {
    return {};
  }
  const QImage pixels = sampled(picture);
  std::vector<int> histogram(kQuantLevels * kQuantLevels * kQuantLevels, 0);
  for (int y = 0; y < pixels.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = 0; x < pixels.width(); ++x) {
      if (qAlpha(line[x]) < 128) {
        continue;
      }
      const int shift = 8 - kQuantBits;
      const int index = ((qRed(line[x]) >> shift) << (2 * kQuantBits)) | ((qGreen(line[x]) >> shift) << kQuantBits) |
                        (qBlue(line[x]) >> shift);
      ++histogram[index];
    }
  }
  Box all;
  for (int index = 0; index < static_cast<int>(histogram.size()); ++index) {
    if (histogram[index] > 0) {
      all.buckets.push_back({index >> (2 * kQuantBits), (index >> kQuantBits) & (kQuantLevels - 1),
                             index & (kQuantLevels - 1), histogram[index]});
    }
  }
  if (all.buckets.empty()) {
    return {};
  }
  std::vector<Box> boxes{all};
  while (static_cast<int>(boxes.size()) < kMaxSwatches) {
    // The most populous box that can still be split.
    auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
      const bool aSplits = a.buckets.size() > 1;
      const bool bSplits = b.buckets.size() > 1;
      return aSplits != bSplits ? bSplits : a.population() < b.population();
    });
    if (widest->buckets.size() < 2) {
      break;
    }
    const int side = widest->longestSide().first;
    std::vector<Bucket> buckets = std::move(widest->buckets);
    std::sort(buckets.begin(), buckets.end(), [side](const Bucket& a, const Bucket& b) {
      const std::array<int, 3> left{a.r, a.g, a.b};
      const std::array<int, 3> right{b.r, b.g, b.b};
      return left[side] < right[side];
    });
    int total = 0;
    for (const Bucket& bucket : buckets) {
      total += bucket.count;
    }
    size_t cut = 0;
    for (int seen = 0; cut < buckets.size() - 1; ++cut) {
      seen += buckets[cut].count;
      if (seen >= total / 2) {
        break;
      }
    }
    Box upper{std::vector<Bucket>(buckets.begin() + static_cast<std::ptrdiff_t>(cut) + 1, buckets.end())};
    widest->buckets.assign(buckets.begin(), buckets.begin() + static_cast<std::ptrdiff_t>(cut) + 1);
    boxes.push_back(std::move(upper));
  }
  QList<PaletteSwatch> swatches;
  for (const Box& box : boxes) {
    swatches << box.swatch();
  }
  std::stable_sort(swatches.begin(), swatches.end(),
                   [](const PaletteSwatch& a, const PaletteSwatch& b) { return a.population > b.population; });
  return swatches;
}

PaletteTargets paletteTargetsOf(const QList<PaletteSwatch>& swatches) {
  PaletteTargets targets;
  int mostPopulous = 1;
  for (const PaletteSwatch& swatch : swatches) {
    mostPopulous = std::max(mostPopulous, swatch.population);
  }
  QList<bool> used(swatches.size(), false);
  const auto pick = [&](const Target& target) -> std::optional<QColor> {
    double bestScore = -1;
    qsizetype best = -1;
    for (qsizetype i = 0; i < swatches.size(); ++i) {
      if (used[i]) {
        continue;
      }
      const QColor& colour = swatches[i].colour;
      const double saturation = colour.hslSaturationF();
      const double lightness = colour.lightnessF();
      if (saturation < target.minSaturation || saturation > target.maxSaturation ||
          lightness < target.minLightness || lightness > target.maxLightness) {
        continue;
      }
      const double score = 0.24 * (1 - std::abs(saturation - target.targetSaturation)) +
                           0.52 * (1 - std::abs(lightness - target.targetLightness)) +
                           0.24 * swatches[i].population / mostPopulous;
      if (score > bestScore) {
        bestScore = score;
        best = i;
      }
    }
    if (best < 0) {
      return std::nullopt;
    }
    used[best] = true;
    return swatches[best].colour;
  };
  targets.lightVibrant = pick(kLightVibrant);
  targets.vibrant = pick(kVibrant);
  targets.darkVibrant = pick(kDarkVibrant);
  targets.lightMuted = pick(kLightMuted);
  targets.muted = pick(kMuted);
  targets.darkMuted = pick(kDarkMuted);
  return targets;
}

QColor titleTextColourOn(const QColor& background) {
  constexpr double kTitleContrast = 3.0;
  const int whiteAlpha = minimumAlpha(Qt::white, background, kTitleContrast);
  if (whiteAlpha >= 0) {
    return QColor(255, 255, 255, whiteAlpha);
  }
  const int blackAlpha = minimumAlpha(Qt::black, background, kTitleContrast);
  return QColor(0, 0, 0, blackAlpha >= 0 ? blackAlpha : 255);
}

PageColors extractPageColors(PageColors colors, const QImage& picture) {
  const QList<PaletteSwatch> swatches = paletteOf(picture);
  if (swatches.isEmpty()) {
    return colors;
  }
  const PaletteTargets targets = paletteTargetsOf(swatches);
  const std::optional<QColor> background = colors.isDark
                                               ? (targets.darkMuted ? targets.darkMuted : targets.darkVibrant)
                                               : (targets.lightMuted ? targets.lightMuted : targets.lightVibrant);
  const std::optional<QColor> chosen = background ? background : (targets.muted ? targets.muted : targets.vibrant);
  if (chosen) {
    colors.backgroundColor = chosen->rgba();
  }
  const QColor dominant = swatches.first().colour;
  colors.primaryColor = dominant.rgba();
  colors.titleColor = titleTextColourOn(dominant).rgba();
  return colors;
}

QCoro::Task<PageColors> extractPageColors(PageColors colors, QString file) {
  auto reading = QtConcurrent::run([colors, file] { return extractPageColors(colors, QImage(file)); });
  co_return co_await reading;
}

}  // namespace lirafon
