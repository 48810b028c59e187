#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

#include "playback/clock.h"

namespace lirafon {

class PlaybackController;

// The whole seconds left until `endTime` at `now`, the second under way counted whole (never
// below 0). The tick runs a few milliseconds after each whole second; counted so, a view drawn
// between two ticks tells what the last tick told. The tick and every view that tells the time
// left count through it.
qint64 sleepTimerSecondsLeft(const QDateTime& endTime, const QDateTime& now);

// Stops playback after a chosen time: at once, or, with "stop when the current song ends" on
// and a song playing, at the end of that song's pass (in every play mode: the one that repeats
// a song loops it no more) or when another song becomes current, whichever comes first.
// Announces every change with SleepTimerChangedEvent on `appEventBus`.
//
// States: idle (no end time), counting (end time set, 1 s tick running) and waiting (the time is
// up, the song plays to its end); while waiting the timer counts as not counting.
class SleepTimer : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kTick{1};

  // Follows the controller's `playerEvents` and song ends for what ends a wait.
  explicit SleepTimer(PlaybackController& controller, Clock& clock = systemClock());
  ~SleepTimer() override;

  // The process's timer over the process's controller, created on first use.
  static SleepTimer& instance();

  void start(std::chrono::seconds duration);
  void cancelSleepTimer();
  // Pauses the current player (not waited for) and ends a wait.
  void autoStopPlayback();
  void tick();

  const std::optional<QDateTime>& endTime() const { return endTime_; }
  bool counting() const { return static_cast<bool>(timer_); }
  bool waitForSongEnd() const { return waitForSongEnd_; }

 private:
  void onSongChange(const QString& songId);
  // Leaves the wait, giving the play mode that repeats a song its loop back.
  void endWait();

  PlaybackController& controller_;
  Clock& clock_;
  std::unique_ptr<ClockTimer> timer_;
  std::optional<QDateTime> endTime_;
  bool waitForSongEnd_ = false;
  // The song that was playing when the wait began; another one ends the wait.
  QString waitingSongId_;
};

}  // namespace lirafon
