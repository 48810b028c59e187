#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "playback/lyric_line.h"
#include "playback/playback_position.h"
#include "ui/now_playing/now_playing_layout.h"

namespace lirafon {

class NowPlayingLyricLine;
class NowPlayingSeekBar;
class PlaybackControlsRow;
class SongHeader;
struct NowPlayingServices;

// The controls of the now-playing page, top to bottom and centred: the song header, the lyric
// line, the seek bar with the sleep timer's line and the transport row; a height limit leaves out
// what does not fit (controlColumnParts). The stream-fed parts follow their own events; while the
// column is hidden an event only stores its value, which shows when the column does.
class NowPlayingControlColumn : public QWidget {
  Q_OBJECT

 public:
  NowPlayingControlColumn(const NowPlayingServices& services, std::function<bool()> lastTabShown,
                          QWidget* parent = nullptr);

  void setHeightLimit(std::optional<int> limit);
  ControlColumnParts shownParts() const { return parts_; }

  SongHeader* songHeader() const { return header_; }
  NowPlayingLyricLine* lyricLine() const { return lyricLine_; }
  NowPlayingSeekBar* seekBar() const { return seekBar_; }
  PlaybackControlsRow* controls() const { return controls_; }

  void onPosition(const PlaybackPosition& position);
  void onLyricLine(const std::optional<LyricLine>& line);
  void refreshControls();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  const NowPlayingServices& services_;
  SongHeader* header_;
  NowPlayingLyricLine* lyricLine_;
  NowPlayingSeekBar* seekBar_;
  PlaybackControlsRow* controls_;
  ControlColumnParts parts_;
  std::optional<std::optional<LyricLine>> pendingLine_;
  bool controlsStale_ = false;
};

}  // namespace lirafon
