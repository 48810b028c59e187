#include "playback/long_audio_tracker.h"

#include <QPointer>

#include "core/logger.h"
#include "core/settings/app_settings.h"
#include "core/settings/player_settings.h"
#include "library/song_store.h"
#include "playback/audio_player.h"
#include "playback/playback_controller.h"
#include "playback/playback_state_saver.h"

namespace lirafon {

namespace {

constexpr qint64 kRestoreWithinSeconds = 10;
constexpr qint64 kSaveEverySeconds = 30;

qint64 wholeSeconds(std::chrono::microseconds time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time).count();
}

}  // namespace

LongAudioTracker::LongAudioTracker(PlaybackController& controller, PlaybackStateSaver& saver)
    : controller_(controller), saver_(saver) {
  BroadcastChannel<PlayerEvent>& events = controller_.playerEvents();
  events.on<AudioInfoEvent>(this, [this](const AudioInfoEvent& event) {
    if (event.audioInfo) {
      onSong(*event.audioInfo);
    }
  });
  events.on<DurationEvent>(this, [this](const DurationEvent&) { onDuration(); });
  events.on<PositionEvent>(this, [this](const PositionEvent& event) { onPosition(event); });
}

QCoro::Task<void> LongAudioTracker::onSong(AudioInfo song) {
  const PlayerSettings& settings = appSettings().playerSettings();
  if (!settings.saveLongAudioProgress) {
    co_return;
  }
  if (trackedSongId_ != song.id) {
    trackedSongId_ = song.id;
    pendingProgress_.reset();
  }
  const qint64 minutes = std::chrono::duration_cast<std::chrono::minutes>(song.duration).count();
  if (pendingProgress_ || minutes < settings.longAudioMinDuration || readingSongId_ == song.id) {
    co_return;
  }
  const QPointer<LongAudioTracker> self(this);
  readingSongId_ = song.id;
  std::optional<LocalSong> state;
  try {
    auto finding = findLocalSongState(song.id);
    state = co_await finding;
  } catch (const std::exception& error) {
    logError(QStringLiteral("读取长音频播放进度失败：") + QString::fromUtf8(error.what()));
  }
  if (!self) {
    co_return;
  }
  if (readingSongId_ == song.id) {
    readingSongId_.reset();
  }
  const qint64 progress = state ? state->lastPlayProgress.value_or(0) : 0;
  const qint64 durationSeconds = std::chrono::duration_cast<std::chrono::seconds>(song.duration).count();
  // Another song may have become current while the state was read.
  if (trackedSongId_ != song.id || progress <= 0 || progress >= durationSeconds) {
    co_return;
  }
  pendingProgress_ = progress;
  logDebug(QStringLiteral("设置长音频播放进度：") + QString::number(progress));
}

void LongAudioTracker::onDuration() {
  const std::shared_ptr<AudioPlayer> player = controller_.currentPlayer();
  if (!controller_.currentPlayingSong() || !pendingProgress_ || !player) {
    return;
  }
  const qint64 position = wholeSeconds(player->playbackPosition().position);
  if (position >= kRestoreWithinSeconds || *pendingProgress_ <= kRestoreWithinSeconds) {
    return;
  }
  const qint64 progress = *pendingProgress_;
  logDebug(QStringLiteral("恢复长音频播放进度：") + QString::number(progress));
  pendingProgress_.reset();
  player->seekTo(std::chrono::seconds(progress));
}

void LongAudioTracker::onPosition(const PositionEvent& event) {
  const qint64 seconds = wholeSeconds(event.position.position);
  if (seconds > 0 && seconds % kSaveEverySeconds == 0) {
    saver_.requestSave();
  }
}

}  // namespace lirafon
