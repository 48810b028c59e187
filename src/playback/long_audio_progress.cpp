#include "playback/long_audio_progress.h"

#include "core/event_bus.h"
#include "core/logger.h"
#include "core/settings/app_settings.h"
#include "core/settings/player_settings.h"
#include "core/song_list_refresh_event.h"
#include "library/song_store.h"
#include "playback/audio_player.h"
#include "playback/playback_controller.h"

namespace lirafon {

namespace {

constexpr qint64 kMinPlayedSeconds = 10;
constexpr qint64 kMaxRemainingToForget = 59;

}  // namespace

LongAudioStep longAudioStep(qint64 durationSeconds, qint64 positionSeconds, int minMinutes) {
  if (durationSeconds <= static_cast<qint64>(minMinutes) * 60 || positionSeconds <= kMinPlayedSeconds) {
    return LongAudioStep::skip;
  }
  return durationSeconds - positionSeconds > kMaxRemainingToForget ? LongAudioStep::store : LongAudioStep::discard;
}

QCoro::Task<void> storeLongAudioProgress(PlaybackController& controller) {
  const std::shared_ptr<AudioPlayer> player = controller.currentPlayer();
  const std::optional<AudioInfo> song = controller.currentPlayingSong();
  if (!player || !song) {
    return []() -> QCoro::Task<void> { co_return; }();
  }
  return storeLongAudioProgressOf(*song, player->playbackPosition().position);
}

QCoro::Task<void> storeLongAudioProgressOf(AudioInfo song, std::chrono::microseconds position) {
  const PlayerSettings& settings = appSettings().playerSettings();
  if (!settings.saveLongAudioProgress) {
    co_return;
  }
  const qint64 durationSeconds = std::chrono::duration_cast<std::chrono::seconds>(song.duration).count();
  const qint64 positionSeconds = std::chrono::duration_cast<std::chrono::seconds>(position).count();
  const LongAudioStep step = longAudioStep(durationSeconds, positionSeconds, settings.longAudioMinDuration);
  if (step == LongAudioStep::skip) {
    co_return;
  }
  try {
    auto finding = findLocalSongState(song.id);
    std::optional<LocalSong> state = co_await finding;
    if (!state) {
      co_return;
    }
    if (step == LongAudioStep::store) {
      state->lastPlayProgress = positionSeconds;
      logInfo(QStringLiteral("保存长音频播放进度：") + QString::number(positionSeconds));
    } else {
      state->lastPlayProgress.reset();
      logInfo(QStringLiteral("丢弃长音频播放进度"));
    }
    auto saving = saveLocalSongState(*state);
    co_await saving;
    appEventBus().fire(SongListRefreshEvent{});
  } catch (const std::exception& error) {
    logError(QStringLiteral("保存长音频播放进度失败：") + QString::fromUtf8(error.what()));
  }
}

}  // namespace lirafon
