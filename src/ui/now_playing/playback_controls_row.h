#pragma once

#include <QWidget>

#include <functional>

#include "core/enums.h"

class QToolButton;

namespace lirafon {

class CirclePlayButton;
class FlagNotifier;

// The transport row of the now-playing page: play mode, previous, the round play button, next
// and the queue, spread evenly; play mode and queue only while the row is wider than 252 px.
// Previous and next are greyed out and do nothing when there is no song that way.
class PlaybackControlsRow : public QWidget {
  Q_OBJECT

 public:
  struct Hooks {
    std::function<void()> cyclePlayMode;
    std::function<void()> previous;
    std::function<void()> next;
    std::function<void()> openQueue;
    std::function<void()> togglePlayPause;
  };

  PlaybackControlsRow(FlagNotifier& playing, Hooks hooks, QWidget* parent = nullptr);

  void setState(PlayMode playMode, bool hasPrevious, bool hasNext);

  bool isWide() const;
  // Narrow rows drop their side buttons rather than ask for room.
  QSize minimumSizeHint() const override;
  QToolButton* playModeButton() const { return playMode_; }
  QToolButton* previousButton() const { return previous_; }
  QToolButton* nextButton() const { return next_; }
  QToolButton* queueButton() const { return queue_; }
  CirclePlayButton* playButton() const { return play_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void followWidth();

  Hooks hooks_;
  QToolButton* playMode_;
  QToolButton* previous_;
  CirclePlayButton* play_;
  QToolButton* next_;
  QToolButton* queue_;
  PlayMode mode_ = PlayMode::all;
};

}  // namespace lirafon
