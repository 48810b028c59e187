#include "playback/main_player.h"

#include "core/event_bus.h"
#include "core/logger.h"
#include "core/settings/app_settings.h"
#include "core/settings/transform_settings.h"
#include "core/storage_folders.h"
#include "core/text_pair.h"
#include "playback/cached_audio_path.h"
#include "playback/play_speed_changed_event.h"
#include "playback/playback_controller.h"
#include "playback/volume_changed_event.h"
#include "servers/music_service.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

PlayMode playModeOf(const PlaybackController& controller) {
  return controller.queue() ? controller.queue()->playMode : PlayMode::all;
}

}  // namespace

OutputDevice localOutputDevice() {
  return {PlayerType::local, ConnectingState::disconnected, QStringLiteral("local"),
          textOf({QStringLiteral("本机"), QStringLiteral("Current Device")})};
}

PlaybackHost MainPlayer::programMedia() {
  PlaybackHost media;
  media.cacheFileOf = [](const AudioInfo& song) { return cachedAudioPath(song); };
  media.streamUrlOf = [](const AudioInfo& song) { return songStreamUrl(song); };
  media.mediaHeadersOf = [](const AudioInfo& song) { return songMediaHeaders(song); };
  media.makeProxy = [] {
    AudioProxyConfig config;
    config.audioCacheFolder = storageFolders().audioCache();
    config.cacheFileOf = [](const AudioInfo& song) { return cachedAudioPath(song); };
    config.currentUpstream = [] {
      const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
      return ProxyUpstream{service, service ? service->currentHostUrl() : QString()};
    };
    config.keepStreamedFiles = [] { return appSettings().transformSettings().saveWhenStreaming; };
    config.client = &ServerManager::instance().httpClient();
    return std::make_unique<AudioProxy>(std::move(config));
  };
  return media;
}

MainPlayer::MainPlayer(PlaybackController& controller, bool allowPlayWithOtherApps, PlaybackHost media,
                       MpvOptions extraOptions)
    : AudioPlayer(controller, allowPlayWithOtherApps),
      playback_(hostFor(std::move(media)), QStringLiteral("Lirafon"), std::move(extraOptions)) {
  appEventBus().subscribe<VolumeChangedEvent>(this, [this](const VolumeChangedEvent&) { setVolume(outputVolume()); });
  followLibmpv();
  initialize();
  followController();
}

MainPlayer::~MainPlayer() = default;

PlaybackHost MainPlayer::hostFor(PlaybackHost media) {
  media.currentSong = [this] { return controller().currentQueueSong(); };
  media.queueSongs = [this] { return controller().orderedQueueItems(); };
  media.outputVolume = [this] { return outputVolume(); };
  media.songCompleted = [this] { completeSong(); };
  return media;
}

void MainPlayer::followController() {
  controller().events().on<QueueEvent>(
      this, [this](const QueueEvent& event) { playback_.queueChanged(event.queue, playModeOf(controller())); });
  controller().events().on<AudioInfoEvent>(this, [this](const AudioInfoEvent&) { playback_.currentSongChanged(); });
}

void MainPlayer::followLibmpv() {
  MpvInstance& mpv = playback_.mpv();
  connect(&mpv, &MpvInstance::playingChanged, this, [this](bool playing) { events().publish(PlayingEvent{playing}); });
  connect(&mpv, &MpvInstance::durationChanged, this,
          [this](std::chrono::microseconds duration) { events().publish(DurationEvent{duration}); });
  connect(&mpv, &MpvInstance::positionChanged, this,
          [this](std::chrono::microseconds) { events().publish(PositionEvent{playbackPosition()}); });
  connect(&mpv, &MpvInstance::speedChanged, this, [](double speed) { appEventBus().fire(PlaySpeedChangedEvent{speed}); });
  connect(&mpv, &MpvInstance::audioDevicesChanged, this, [](const QList<AudioOutputDevice>& devices) {
    logDebug(QStringLiteral("可用音频设备：") + audioOutputDevicesText(devices));
    appEventBus().fire(AudioOutputDevicesEvent{devices});
  });
  connect(&mpv, &MpvInstance::audioDeviceChanged, this, [](const AudioOutputDevice& device) {
    logDebug(QStringLiteral("当前音频设备：") + audioOutputDeviceText(device));
    appEventBus().fire(device);
  });
}

QCoro::Task<void> MainPlayer::initialize() {
  const std::optional<PlayQueue>& queue = controller().queue();
  if (!queue) {
    co_return;
  }
  auto restoring = playback_.restore(std::chrono::milliseconds(queue->position), queue->playMode);
  co_await restoring;
}

QCoro::Task<void> MainPlayer::play() {
  return playback_.play();
}

QCoro::Task<void> MainPlayer::pausePlayback() {
  return playback_.pause();
}

QCoro::Task<void> MainPlayer::playAfterCompletion() {
  return playback_.playAfterCompletion();
}

QCoro::Task<void> MainPlayer::stop() {
  return playback_.stop();
}

QCoro::Task<void> MainPlayer::togglePlayPause() {
  if (isPlaying()) {
    auto pausing = pause();
    co_await pausing;
  } else {
    auto playing = play();
    co_await playing;
  }
}

QCoro::Task<void> MainPlayer::seekTo(std::chrono::microseconds position) {
  return playback_.seekTo(position);
}

QCoro::Task<void> MainPlayer::setSpeed(double rate) {
  return playback_.setSpeed(rate);
}

QCoro::Task<void> MainPlayer::setVolume(double level) {
  return playback_.setVolume(level);
}

QCoro::Task<void> MainPlayer::fadeVolume(bool fadeOut) {
  return playback_.fadeVolume(fadeOut);
}

PlaybackPosition MainPlayer::playbackPosition() const {
  const MpvInstance& mpv = playback_.mpv();
  return {mpv.position(), mpv.buffered(), mpv.duration()};
}

bool MainPlayer::holdsCurrentSong() const {
  const std::optional<AudioInfo> song = controller().currentQueueSong();
  return song && playback_.holdsSong(*song);
}

QList<OutputDevice> MainPlayer::playableDevices() const {
  return {localOutputDevice()};
}

void MainPlayer::setOutputDevice(const AudioOutputDevice& device) {
  playback_.mpv().setAudioDevice(device.name);
}

}  // namespace lirafon
