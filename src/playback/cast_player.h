#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "playback/audio_player.h"
#include "playback/cast_facility.h"
#include "playback/clock.h"
#include "playback/mpv_instance.h"
#include "playback/throttle.h"

namespace lirafon {

// The DLNA-side player: casts the current song's stream address to a renderer and runs a muted
// local copy of the song beside it, whose position it advances on the computer and corrects
// from the renderer. Over the null facility it finds no renderer: its state never becomes
// playing, so its timers never run and it never becomes the current player. Its libmpv
// instance is made at the first play, not at start-up.
class CastPlayer : public QObject, public AudioPlayer {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kRendererSyncInterval{2};
  static constexpr std::chrono::milliseconds kLocalTick{200};
  static constexpr std::chrono::seconds kNextSongWindow{1};

  // `streamUrlOf`: the song's server stream address (songStreamUrl when not given);
  // `localCopyOptions` go to the local copy's libmpv (tests: ao=null).
  explicit CastPlayer(PlaybackController& controller,
                      std::unique_ptr<CastFacility> facility = std::make_unique<NullCastFacility>(),
                      std::function<QString(const AudioInfo&)> streamUrlOf = {}, MpvOptions localCopyOptions = {},
                      Clock& clock = systemClock());
  ~CastPlayer() override;

  PlayerType type() const override { return PlayerType::dlna; }
  QCoro::Task<void> play() override;
  // As pause: the renderer keeps the media.
  QCoro::Task<void> stop() override;
  QCoro::Task<void> togglePlayPause() override;
  // Moves the renderer; the local copy stays where it is.
  QCoro::Task<void> seekTo(std::chrono::microseconds position) override;
  QCoro::Task<void> setSpeed(double) override { co_return; }
  QCoro::Task<void> setVolume(double) override { co_return; }
  QCoro::Task<void> fadeVolume(bool) override { co_return; }
  bool isPlaying() const override { return state_ == CastState::playing; }
  PlaybackPosition playbackPosition() const override { return position_; }
  QList<OutputDevice> playableDevices() const override { return devices_; }

  // None until the first play.
  const MpvInstance* localCopy() const { return localCopy_.get(); }

  // The renderer's position taken over (when it moved by whole seconds).
  QCoro::Task<void> syncFromRenderer();
  // The local advance of one tick; at the song's end the controller moves on.
  void advanceLocally();

 protected:
  QCoro::Task<void> pausePlayback() override;

 private:
  MpvInstance& ensureLocalCopy();
  void devicesReported(const QList<OutputDevice>& devices);
  void stateReported(CastState state);
  QCoro::Task<void> currentItemChanged(std::optional<AudioInfo> item);
  std::chrono::microseconds currentSongDuration() const;

  std::unique_ptr<CastFacility> facility_;
  std::function<QString(const AudioInfo&)> streamUrlOf_;
  MpvOptions localCopyOptions_;
  Clock& clock_;
  std::unique_ptr<MpvInstance> localCopy_;
  CastState state_ = CastState::noAudio;
  PlaybackPosition position_;
  QList<OutputDevice> devices_;
  std::optional<QString> castMediaId_;
  bool seekSyncPending_ = false;
  Throttle nextSong_;
  std::unique_ptr<ClockTimer> rendererSync_;
  std::unique_ptr<ClockTimer> localTick_;
};

}  // namespace lirafon
