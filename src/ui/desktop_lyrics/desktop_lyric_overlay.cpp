#include "ui/desktop_lyrics/desktop_lyric_overlay.h"

#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>

#include "core/logger.h"
#include "core/text_pair.h"

namespace lirafon {

namespace {

MarqueeOptions lineOptions(int height) {
  return {.height = height, .gap = 40, .speed = 40, .stopAtEnd = true, .pauseMs = 1000, .centreWhenFits = true};
}

// The relative luminance of a colour, as contrast is reckoned for legible text.
double relativeLuminance(const QColor& colour) {
  const auto linear = [](double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

}  // namespace

MarqueeOutline desktopLyricOutline(const QColor& text, double textSize) {
  const double luminance = relativeLuminance(text);
  // Contrast against black is (L + 0.05) / 0.05, against white 1.05 / (L + 0.05).
  const bool againstBlack = (luminance + 0.05) / 0.05 >= 1.05 / (luminance + 0.05);
  return {.colour = againstBlack ? QColor(Qt::black) : QColor(Qt::white), .width = std::clamp(textSize / 12, 1.2, 3.0)};
}

DesktopLyricState mergedDesktopLyricState(const DesktopLyricState& shown, DesktopLyricState message) {
  if (message.useLastLyric) {
    if (!message.firstLine) {
      message.firstLine = shown.firstLine;
    }
    if (!message.secondLine) {
      message.secondLine = shown.secondLine;
    }
  }
  return message;
}

std::optional<DesktopLyricLines> desktopLyricLinesOf(const DesktopLyricState& shown,
                                                     const std::optional<PlayerSettings>& display) {
  if (!display || !display->enableDesktopLyric) {
    return std::nullopt;
  }
  if (!shown.isPlaying) {
    return DesktopLyricLines{shown.inBackground ? tr2(QStringLiteral("音乐已暂停，即将隐藏桌面歌词"),
                                                      QStringLiteral("Music is paused, desktop lyrics will be hidden soon"))
                                                : tr2(QStringLiteral("将在歌曲播放时显示歌词"),
                                                      QStringLiteral("Lyrics will be displayed when the song is playing")),
                             std::nullopt};
  }
  // An empty second line (no next line, a line without translation) takes no row of the band.
  const bool secondShown = shown.secondLine && !shown.secondLine->trimmed().isEmpty();
  return DesktopLyricLines{shown.firstLine.value_or(QString()), secondShown ? shown.secondLine : std::nullopt};
}

DesktopLyricOverlay::DesktopLyricOverlay(QWidget* parent)
    : QWidget(parent), first_(new MarqueeText(lineOptions(28), this)), second_(new MarqueeText(lineOptions(28), this)) {
  setAttribute(Qt::WA_TranslucentBackground);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(first_);
  column->addWidget(second_);
  first_->hide();
  second_->hide();
}

void DesktopLyricOverlay::receive(const QByteArray& message) {
  std::optional<DesktopLyricState> state = DesktopLyricState::fromMessage(message);
  if (!state) {
    logWarning(QStringLiteral("桌面歌词：忽略无法读取的消息"));
    return;
  }
  const bool lookChanged = state->playerSettings && state->playerSettings != display_;
  if (state->playerSettings) {
    display_ = state->playerSettings;
  }
  shown_ = mergedDesktopLyricState(shown_, std::move(*state));
  const std::optional<DesktopLyricLines> lines = desktopLyricLinesOf(shown_, display_);
  if (!lookChanged && lines == lines_) {
    return;
  }
  lines_ = lines;
  if (lookChanged) {
    applyLook();
  }
  showLines();
  emit redrawn();
}

void DesktopLyricOverlay::applyLook() {
  if (!display_) {
    return;
  }
  QFont font = this->font();
  font.setPixelSize(std::max(1, qRound(display_->desktopLyricTextSize)));
  font.setWeight(QFont::Bold);
  QColor colour = QColor::fromRgba(static_cast<QRgb>(display_->desktopLyricTextColor));
  colour.setAlphaF(colour.alphaF() * std::clamp(display_->desktopLyricOpacity, 0.0, 1.0));
  const int height = qRound(display_->desktopLyricTextSize) + kLinePadding;
  const MarqueeOutline outline = desktopLyricOutline(colour, display_->desktopLyricTextSize);
  for (MarqueeText* line : {first_, second_}) {
    line->setFont(font);
    line->setColour(colour);
    line->setOutline(outline);
    line->setFixedHeight(height);
  }
}

void DesktopLyricOverlay::showLines() {
  first_->setVisible(lines_.has_value());
  second_->setVisible(lines_ && lines_->second.has_value());
  if (!lines_) {
    return;
  }
  first_->setText(lines_->first);
  second_->setText(lines_->second.value_or(QString()));
}

int DesktopLyricOverlay::naturalWidth() const {
  if (!lines_) {
    return 0;
  }
  const QFontMetrics metrics(first_->font());
  const int text = std::max(metrics.horizontalAdvance(lines_->first),
                            lines_->second ? metrics.horizontalAdvance(*lines_->second) : 0);
  // The outline reaches past the first and the last glyph.
  const int outline = first_->outline() ? qCeil(2 * first_->outline()->width) : 0;
  return text + outline;
}

int DesktopLyricOverlay::naturalHeight() const {
  if (!lines_) {
    return 0;
  }
  return first_->height() * (lines_->second ? 2 : 1);
}

}  // namespace lirafon
