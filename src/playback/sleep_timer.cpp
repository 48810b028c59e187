#include "playback/sleep_timer.h"

#include <utility>

#include "core/event_bus.h"
#include "core/logger.h"
#include "core/settings/app_settings.h"
#include "core/settings/player_settings.h"
#include "playback/audio_player.h"
#include "playback/playback_controller.h"
#include "playback/sleep_timer_changed_event.h"

namespace lirafon {

namespace {

// While counting, listeners redraw every 20 s, and every second of the last minute; and when
// the whole minutes left change, so that a view that draws only then tells what one that
// draws more often does.
bool announces(qint64 remainingSeconds) {
  const bool minuteTurned = remainingSeconds / 60 != (remainingSeconds + 1) / 60;
  return remainingSeconds < 60 || remainingSeconds % 20 == 0 || minuteTurned;
}

void announceChange() {
  appEventBus().fire(SleepTimerChangedEvent{});
}

}  // namespace

qint64 sleepTimerSecondsLeft(const QDateTime& endTime, const QDateTime& now) {
  const qint64 milliseconds = now.msecsTo(endTime);
  return milliseconds <= 0 ? 0 : (milliseconds + 999) / 1000;
}

SleepTimer::SleepTimer(PlaybackController& controller, Clock& clock) : controller_(controller), clock_(clock) {
  controller_.playerEvents().on<AudioInfoEvent>(this, [this](const AudioInfoEvent& event) {
    if (event.audioInfo) {
      onSongChange(event.audioInfo->id);
    }
  });
  connect(&controller_, &PlaybackController::songEnded, this, [this] {
    if (waitForSongEnd_) {
      autoStopPlayback();
    }
  });
}

SleepTimer::~SleepTimer() = default;

SleepTimer& SleepTimer::instance() {
  static SleepTimer* timer = new SleepTimer(PlaybackController::instance());
  return *timer;
}

void SleepTimer::start(std::chrono::seconds duration) {
  timer_.reset();
  endWait();
  endTime_ = clock_.now().addSecs(duration.count());
  timer_ = clock_.start(kTick, true, [this] { tick(); });
  announceChange();
}

void SleepTimer::cancelSleepTimer() {
  timer_.reset();
  endTime_.reset();
  announceChange();
}

void SleepTimer::autoStopPlayback() {
  logInfo(QStringLiteral("自动停止播放"));
  if (const std::shared_ptr<AudioPlayer> player = controller_.currentPlayer()) {
    player->pause();
  }
  endWait();
  announceChange();
}

void SleepTimer::endWait() {
  if (!std::exchange(waitForSongEnd_, false)) {
    return;
  }
  if (const std::shared_ptr<AudioPlayer> player = controller_.currentPlayer()) {
    player->setLoopEndsAfterCurrentPass(false);
  }
}

void SleepTimer::tick() {
  if (!endTime_) {
    return;
  }
  const QDateTime now = clock_.now();
  if (now <= *endTime_) {
    if (announces(sleepTimerSecondsLeft(*endTime_, now))) {
      announceChange();
    }
    return;
  }
  logInfo(QStringLiteral("到达预设定时停止时间"));
  cancelSleepTimer();
  const std::shared_ptr<AudioPlayer> player = controller_.currentPlayer();
  if (!appSettings().playerSettings().stopWhenSongFinished || !player || !player->isPlaying()) {
    autoStopPlayback();
    return;
  }
  waitForSongEnd_ = true;
  const std::optional<AudioInfo> song = controller_.currentPlayingSong();
  waitingSongId_ = song ? song->id : QString();
  player->setLoopEndsAfterCurrentPass(true);
}

void SleepTimer::onSongChange(const QString& songId) {
  if (waitForSongEnd_ && songId != waitingSongId_) {
    autoStopPlayback();
  }
}

}  // namespace lirafon
