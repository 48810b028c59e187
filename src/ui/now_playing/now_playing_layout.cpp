#include "ui/now_playing/now_playing_layout.h"

#include <algorithm>

#include "core/text_pair.h"

namespace lirafon {

namespace {

constexpr int kSongHeaderMinHeight = 205;
constexpr int kLyricLineMinHeight = 290;
constexpr int kSeekBarMinHeight = 250;
constexpr int kControlReserve = 290;
constexpr int kMinArtworkSide = 280;
constexpr int kMinControlHeight = 116;
constexpr double kCardInset = 72;
constexpr double kDiscInset = 48;
constexpr double kDiscRim = 20;
constexpr double kCoverShare = 0.7;

}  // namespace

ControlColumnParts controlColumnParts(std::optional<int> heightLimit) {
  if (!heightLimit) {
    return {};
  }
  const int h = *heightLimit;
  return {.songHeader = h >= kSongHeaderMinHeight, .lyricLine = h >= kLyricLineMinHeight, .seekBar = h >= kSeekBarMinHeight};
}

WideLandscapeSplit wideLandscapeSplit(int leftHeight) {
  const int side = std::max(leftHeight - kControlReserve, kMinArtworkSide);
  if (leftHeight - side > kMinControlHeight) {
    return {.artworkSide = side, .controlHeight = leftHeight - side};
  }
  return {.artworkSide = 0, .controlHeight = leftHeight};
}

ArtworkGeometry artworkGeometry(double width, double height) {
  if (height <= 0) {
    return {};
  }
  const double d = std::max(0.0, std::min(width, height));
  const double disc = std::max(0.0, d - kDiscInset);
  const double inner = std::max(0.0, disc - kDiscRim);
  // A box too small for the card's margin draws no card rather than a negative one.
  return {.drawn = true,
          .cardSide = std::max(0.0, d - kCardInset),
          .discSide = disc,
          .innerSide = inner,
          .coverSide = kCoverShare * inner};
}

QString nowPlayingTabLabel(NowPlayingTab tab) {
  return textOf(labelOf(tab));
}

QList<NowPlayingTab> nowPlayingTabsOf(bool wide, bool landscape) {
  if (!wide) {
    return {NowPlayingTab::recommend, NowPlayingTab::songs, NowPlayingTab::lyrics};
  }
  return {NowPlayingTab::recommend, landscape ? NowPlayingTab::lyrics : NowPlayingTab::songs};
}

QString seekBarTimeText(std::chrono::microseconds time) {
  const qint64 seconds = std::max<qint64>(0, std::chrono::duration_cast<std::chrono::seconds>(time).count());
  const qint64 hours = seconds / 3600;
  const qint64 minutes = seconds / 60 % 60;
  const QString secondsText = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
  if (hours == 0) {
    return QString::number(minutes) + QLatin1Char(':') + secondsText;
  }
  return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(secondsText);
}

RotationStep overlayRotationStep(bool playing, AlbumCoverStyle style, bool powerSaveMode) {
  if (playing && style == AlbumCoverStyle::circle && !powerSaveMode) {
    return RotationStep::run;
  }
  return powerSaveMode ? RotationStep::reset : RotationStep::pause;
}

RotationStep routePageRotationStep(bool playing, AlbumCoverStyle style, bool powerSaveMode) {
  if (powerSaveMode || style != AlbumCoverStyle::circle) {
    return RotationStep::reset;
  }
  return playing ? RotationStep::run : RotationStep::pause;
}

}  // namespace lirafon
