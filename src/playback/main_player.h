#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <chrono>

#include "playback/audio_output_device.h"
#include "playback/audio_player.h"
#include "playback/mpv_playback.h"

namespace lirafon {

// The local player: the controller's current song through one libmpv instance. It follows
// the controller's channel (a queue event syncs the media after 200 ms of quiet, a new current
// song while playing starts it), publishes what libmpv reports on its own channel (playing,
// duration, position), fires the output devices on `appEventBus`, applies the output volume on
// every VolumeChangedEvent, and hands a song's end to `completeSong`.
//
// This platform has no audio session: focus is always granted, and there is no becoming-noisy
// event to pause on.
class MainPlayer : public QObject, public AudioPlayer {
  Q_OBJECT

 public:
  // `media` says how a song's media is found (cache file, stream address and headers, proxy);
  // the player fills in the rest from the controller. `extraOptions` go to libmpv (tests:
  // ao=null). Restores the controller's queue, if any, paused at its saved position.
  MainPlayer(PlaybackController& controller, bool allowPlayWithOtherApps, PlaybackHost media = programMedia(),
             MpvOptions extraOptions = {});
  ~MainPlayer() override;

  // The program's media: cachedAudioPath, songStreamUrl, songMediaHeaders and a proxy to the
  // current server over the server client, writing into the audio cache.
  static PlaybackHost programMedia();

  PlayerType type() const override { return PlayerType::local; }
  QCoro::Task<void> play() override;
  QCoro::Task<void> stop() override;
  QCoro::Task<void> togglePlayPause() override;
  QCoro::Task<void> seekTo(std::chrono::microseconds position) override;
  QCoro::Task<void> setSpeed(double rate) override;
  QCoro::Task<void> setVolume(double level) override;
  QCoro::Task<void> fadeVolume(bool fadeOut = false) override;
  void setLoopEndsAfterCurrentPass(bool ends) override { playback_.setLoopEndsAfterCurrentPass(ends); }
  bool isPlaying() const override { return playback_.isPlaying(); }
  PlaybackPosition playbackPosition() const override;
  bool holdsCurrentSong() const override;
  QList<OutputDevice> playableDevices() const override;

  void setOutputDevice(const AudioOutputDevice& device);
  // libmpv's current rate.
  double speed() const override { return playback_.mpv().speed(); }
  MpvPlayback& playback() { return playback_; }

 protected:
  QCoro::Task<void> pausePlayback() override;
  QCoro::Task<void> playAfterCompletion() override;

 private:
  PlaybackHost hostFor(PlaybackHost media);
  void followController();
  void followLibmpv();
  QCoro::Task<void> initialize();

  MpvPlayback playback_;
};

// The local device, the one entry of the local player's device list: "Current Device" /
// "本机".
OutputDevice localOutputDevice();

}  // namespace lirafon
