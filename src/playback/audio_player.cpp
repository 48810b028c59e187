#include "playback/audio_player.h"

#include "core/logger.h"
#include "playback/output_volume.h"
#include "playback/playback_controller.h"

namespace lirafon {

AudioPlayer::AudioPlayer(PlaybackController& controller, bool allowPlayWithOtherApps)
    : controller_(controller), allowPlayWithOtherApps_(allowPlayWithOtherApps) {}

AudioPlayer::~AudioPlayer() = default;

QCoro::Task<void> AudioPlayer::pause() {
  ++pauseRequests_;
  return pausePlayback();
}

QCoro::Task<void> AudioPlayer::completeSong() {
  const std::optional<AudioInfo> song = controller_.currentQueueSong();
  logDebug(QStringLiteral("[player]播放完成，当前歌曲：") + (song ? song->title : QStringLiteral("null")));
  if (isPlaying()) {
    auto stopping = stop();
    co_await stopping;
  }
  const quint64 pausesBefore = pauseRequests_;
  emit controller_.songEnded();
  if (pauseRequests_ != pausesBefore) {
    auto settling = controller_.moveOnWithoutStart();
    co_await settling;
    co_return;
  }
  auto moving = controller_.next();
  const bool moved = co_await moving;
  if (moved && pauseRequests_ == pausesBefore) {
    logDebug(QStringLiteral("[player]自动播放下一首"));
    auto playing = playAfterCompletion();
    co_await playing;
  }
}

double AudioPlayer::outputVolume() const {
  return computeOutputVolume(*this);
}

}  // namespace lirafon
