#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace lirafon {

class LyricOffsetState;

// The playing song's lyrics in time with playback, with their translation, the offset bar,
// the lyric menu badge and the volume slider: the right half of the now-playing overlay and
// the lyrics tab of the now-playing page.
class LyricsPanel : public QWidget {
  Q_OBJECT

 public:
  // `onSwipeLock` receives the volume slider's dragging reports (true while dragging).
  LyricsPanel(LyricOffsetState& offsetState, Qt::Orientation orientation,
              std::function<void(bool)> onSwipeLock = {}, QWidget* parent = nullptr);

  // The current queue entry's lyric and translation, both LRC; empty texts when there is none.
  void setLyricTexts(const QString& lyric, const QString& translation);
  // The light-vibrant swatch of the entry's cover palette, none without one.
  void setAccentColour(std::optional<QColor> colour);
  void setOrientation(Qt::Orientation orientation);

 private:
  LyricOffsetState& offsetState_;
};

}  // namespace lirafon
