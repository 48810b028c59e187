#pragma once

#include <QPainterPath>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>

#include "playback/clock.h"

class QPainter;

namespace lirafon {

// The compact volume control of the lyrics panel: at rest a volume icon; a tap on it slides out
// a 144 × 40 bar beside it on which the user sets the volume by pressing or dragging, with a
// hover preview and a percentage readout. The bar slides back 3 s after the pointer leaves it.
// The slider only reports values: its owner stores the volume and applies it.
class VolumeSlider : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kBarWidth = 144.0;
  static constexpr int kBarHeight = 40;
  static constexpr std::chrono::milliseconds kSlide{200};
  static constexpr std::chrono::milliseconds kHideDelay{3000};

  // `volume` (0..1) is the starting value; `onChanged` gets the value when the pointer is
  // released; `onDragging` gets true on every move while pressed and false on the release.
  VolumeSlider(double volume, std::function<void(double)> onChanged, std::function<void(bool)> onDragging = {},
               Clock& clock = systemClock(), QWidget* parent = nullptr);

  // A volume set elsewhere (the other now-playing form, a shortcut, the settings). A press under
  // way keeps the value under the pointer: the release stores that one.
  void setVolume(double volume);

  bool expanded() const { return expanded_; }
  double valueWidth() const { return valueWidth_; }
  double hoverWidth() const { return hoverWidth_; }
  bool hidePending() const { return static_cast<bool>(hideTimer_); }
  // "NN%": the hover position while a preview shows, else the value.
  QString readout() const;
  enum class Glyph { off, down, up };
  Glyph glyph() const;
  // The part of the bar that shows (0 in, 1 out), the slide's progress.
  double slide() const { return slide_.currentValue().toDouble(); }

  QSize sizeHint() const override { return {static_cast<int>(kBarWidth), kBarHeight}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QRect iconRect() const { return {0, 0, kBarHeight, kBarHeight}; }
  // The white level of a width along the bar, inside the bar's track.
  static QPainterPath levelPath(double width);
  void paintBar(QPainter& painter) const;
  // The icon, dark where the shown level lies under it.
  void paintGlyph(QPainter& painter, const QPainterPath& shownLevel) const;
  static double clampedWidth(double x);
  void expand();
  void collapse();

  std::function<void(double)> onChanged_;
  std::function<void(bool)> onDragging_;
  Clock& clock_;
  bool expanded_ = false;
  double valueWidth_;
  double hoverWidth_ = 0;
  bool pressed_ = false;
  bool iconPressed_ = false;
  QVariantAnimation slide_;
  std::unique_ptr<ClockTimer> hideTimer_;
};

}  // namespace lirafon
