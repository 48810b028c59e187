#pragma once

#include <QDateTime>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

#include "playback/playback_position.h"

namespace lirafon {

// The now-playing page's seek bar: the played, buffered and remaining parts as a 5 px line with
// round ends, a thumb, the position and the duration below, and over its bottom the sleep
// timer's remaining time while one counts. A position repaints only what moved by a pixel or
// a second; a hidden bar repaints nothing and catches up when shown.
class NowPlayingSeekBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 64;

  struct Hooks {
    // None while no sleep timer counts.
    std::function<std::optional<QDateTime>()> sleepTimerEnd;
    std::function<QDateTime()> now;
    // False without a player: then the bar does not seek.
    std::function<bool()> canSeek;
  };

  explicit NowPlayingSeekBar(Hooks hooks, QWidget* parent = nullptr);

  void setPosition(const PlaybackPosition& position);
  // Reads the sleep timer again.
  void refreshStatus();

  QString positionText() const;
  QString durationText() const;
  // Empty while no sleep timer counts.
  QString statusText() const { return status_; }
  int repaintsAsked() const { return repaintsAsked_; }

  QSize sizeHint() const override { return {400, kHeight}; }

 signals:
  void seekRequested(std::chrono::microseconds position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QRectF track() const;
  double fractionAt(double x) const;
  double playedFraction() const;
  int thumbPixel() const;

  Hooks hooks_;
  PlaybackPosition position_;
  std::optional<double> dragged_;
  QString status_;
  int shownPixel_ = -1;
  qint64 shownSecond_ = -1;
  bool stale_ = false;
  int repaintsAsked_ = 0;
};

}  // namespace lirafon
