#include "ui/now_playing/lyrics/lyrics_panel.h"

#include "ui/now_playing/lyric_offset_state.h"

namespace lirafon {

LyricsPanel::LyricsPanel(LyricOffsetState& offsetState, Qt::Orientation orientation,
                         std::function<void(bool)> onSwipeLock, QWidget* parent)
    : QWidget(parent), offsetState_(offsetState) {
  Q_UNUSED(orientation);
  Q_UNUSED(onSwipeLock);
}

void LyricsPanel::setLyricTexts(const QString& lyric, const QString& translation) {
  Q_UNUSED(lyric);
  Q_UNUSED(translation);
}

void LyricsPanel::setAccentColour(std::optional<QColor> colour) { Q_UNUSED(colour); }

void LyricsPanel::setOrientation(Qt::Orientation orientation) { Q_UNUSED(orientation); }

}  // namespace lirafon
