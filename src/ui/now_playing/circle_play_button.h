#pragma once

#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

namespace lirafon {

class FlagNotifier;

// What reaching a page of the play button's pager does to the stored volume: page 0 a tenth
// down (not below 0), page 2 a tenth up (not above 1), page 1 nothing; every page saves the
// player settings and fires VolumeChangedEvent, so the player applies the level.
void stepVolumeOfPage(int page);

// The round play/pause button of the now-playing transport: a 56 px circle with a white rim over
// a vertical pager of three pages, volume down, play/pause (in the middle, shown first) and volume
// up. Dragging it up or down by a third of its height, or a turn of the wheel, moves to the page
// beside; 300 ms later it slides back to the middle over 300 ms.
class CirclePlayButton : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSide = 56;
  static constexpr int kReturnDelayMs = 300;
  static constexpr int kSlideMs = 300;

  // `playing` tells the icon; `togglePlayPause` is the tap on the middle page; `onPage` runs for
  // every page reached (stepVolumeOfPage by default).
  CirclePlayButton(FlagNotifier& playing, std::function<void()> togglePlayPause,
                   std::function<void(int)> onPage = stepVolumeOfPage, QWidget* parent = nullptr);

  // 0, 1 or 2, between two while sliding.
  double pagePosition() const { return page_; }
  int currentPage() const { return static_cast<int>(std::lround(page_)); }
  bool showsPause() const;
  // Moves to a page as a swipe would.
  void swipeTo(int page);

  QSize sizeHint() const override { return {kSide, kSide}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void slideTo(int page);
  void arrive(int page);

  QPointer<FlagNotifier> playing_;
  std::function<void()> togglePlayPause_;
  std::function<void(int)> onPage_;
  double page_ = 1;
  std::optional<double> pressY_;
  double dragStart_ = 1;
  bool dragged_ = false;
  QVariantAnimation slide_;
  QTimer returnTimer_;
};

}  // namespace lirafon
