#pragma once

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

#include "core/enums.h"

namespace lirafon {

// The parts of the now-playing page's control column that fit a height; the transport row
// always does. Each part has its own band, so 250 ≤ H < 290 keeps the seek bar without the
// lyric line. No limit: every part.
struct ControlColumnParts {
  bool songHeader = true;
  bool lyricLine = true;
  bool seekBar = true;

  bool operator==(const ControlColumnParts&) const = default;
};
ControlColumnParts controlColumnParts(std::optional<int> heightLimit);

// The wide landscape column over the left half's height A: an artwork of side S = max(A − 290,
// 280) above the control column of height A − S while more than 116 px are left for it; else no
// artwork (side 0) and the column gets A.
struct WideLandscapeSplit {
  int artworkSide = 0;
  int controlHeight = 0;

  bool operator==(const WideLandscapeSplit&) const = default;
};
WideLandscapeSplit wideLandscapeSplit(int leftHeight);

// The artwork in a box of W × H: nothing when H is 0; else D = min(W, H) (at least 0), a square
// card of side D − 72 (at least 0) or a disc of X = D − 48 with its inner circle B = X − 20 and
// its cover L = 0.7 × B (each at least 0).
struct ArtworkGeometry {
  bool drawn = false;
  double cardSide = 0;
  double discSide = 0;
  double innerSide = 0;
  double coverSide = 0;
};
ArtworkGeometry artworkGeometry(double width, double height);

// "Suggestion", "Song", "Lyrics".
QString nowPlayingTabLabel(NowPlayingTab tab);
// Narrow: recommend, songs, lyrics; wide landscape: recommend, lyrics; wide portrait: recommend,
// songs (the artwork with the lyrics below it).
QList<NowPlayingTab> nowPlayingTabsOf(bool wide, bool landscape);

// The seek bar's times: "3:07" below an hour, "1:02:09" from an hour.
QString seekBarTimeText(std::chrono::microseconds time);

// The transport row shows its play-mode and queue buttons only when wider than this.
inline constexpr int kPlaybackControlsNarrowWidth = 252;

// What the turning disc does after a change of the play state or the settings.
enum class RotationStep { run, pause, reset };
// The overlay turns while playing a disc with power saving off; power saving puts it back to 0.
RotationStep overlayRotationStep(bool playing, AlbumCoverStyle style, bool powerSaveMode);
// The page puts it back to 0 for a square cover or power saving, else turns while playing.
RotationStep routePageRotationStep(bool playing, AlbumCoverStyle style, bool powerSaveMode);

}  // namespace lirafon
