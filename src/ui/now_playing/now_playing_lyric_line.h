#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

#include "playback/lyric_line.h"

namespace lirafon {

class MarqueeText;

// The current lyric line above the seek bar, scrolling by its overflow when too wide. It shows
// only while there is a line and the tab view is not on its last tab (the lyrics themselves);
// showing and hiding fold its height and fade it over 300 ms, at the next lyric line.
class NowPlayingLyricLine : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 40;
  static constexpr int kFoldMs = 300;

  // `lastTabShown` is asked at each line.
  explicit NowPlayingLyricLine(std::function<bool()> lastTabShown, QWidget* parent = nullptr);

  void setLine(const std::optional<LyricLine>& line);
  QString shownText() const;
  bool showing() const { return showing_; }
  // 0 folded, 1 open.
  double openFraction() const { return open_; }

  QSize sizeHint() const override;

 private:
  void applyFraction();

  std::function<bool()> lastTabShown_;
  MarqueeText* text_;
  QVariantAnimation fold_;
  double open_ = 0;
  bool showing_ = false;
};

}  // namespace lirafon
