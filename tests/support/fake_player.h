#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>

#include "playback/audio_player.h"
#include "playback/playback_controller.h"

namespace lirafon::testing {

// A player without sound: it records every call it receives as a line of `calls` ("play",
// "seekTo 0", "fadeVolume out", ...), keeps the state those calls imply, and publishes on its
// event channel what the test makes it report, as a real player would. The end of a song is
// `completeSong`, as a real player calls it.
class FakePlayer : public AudioPlayer {
 public:
  explicit FakePlayer(PlaybackController& controller, PlayerType type = PlayerType::local)
      : AudioPlayer(controller, false), type_(type) {}

  PlayerType type() const override { return type_; }

  QCoro::Task<void> play() override {
    calls << QStringLiteral("play");
    setPlaying(true);
    co_return;
  }
  QCoro::Task<void> stop() override {
    calls << QStringLiteral("stop");
    setPlaying(false);
    co_return;
  }
  QCoro::Task<void> togglePlayPause() override {
    calls << QStringLiteral("togglePlayPause");
    setPlaying(!playing_);
    co_return;
  }
  QCoro::Task<void> seekTo(std::chrono::microseconds position) override {
    calls << QStringLiteral("seekTo ") + QString::number(std::chrono::duration_cast<std::chrono::seconds>(position).count());
    position_.position = position;
    co_return;
  }
  QCoro::Task<void> setSpeed(double rate) override {
    calls << QStringLiteral("setSpeed ") + QString::number(rate);
    speed_ = rate;
    co_return;
  }
  QCoro::Task<void> setVolume(double level) override {
    calls << QStringLiteral("setVolume ") + QString::number(level);
    volume = level;
    co_return;
  }
  QCoro::Task<void> fadeVolume(bool fadeOut) override {
    calls << (fadeOut ? QStringLiteral("fadeVolume out") : QStringLiteral("fadeVolume in"));
    volume = 0.0;
    co_return;
  }

  void setLoopEndsAfterCurrentPass(bool ends) override {
    calls << (ends ? QStringLiteral("loop ends after this pass") : QStringLiteral("loop holds"));
  }

  bool isPlaying() const override { return playing_; }
  double speed() const override { return speed_; }
  PlaybackPosition playbackPosition() const override { return position_; }
  bool holdsCurrentSong() const override { return holdingCurrentSong; }
  QList<OutputDevice> playableDevices() const override { return devices_; }

  // What a real player reports; repeated playing flags are not published again.
  void setPlaying(bool playing) {
    if (playing == playing_) {
      return;
    }
    playing_ = playing;
    events().publish(PlayingEvent{playing});
  }
  void reportPosition(std::chrono::microseconds position) {
    position_.position = position;
    events().publish(PositionEvent{position_});
  }
  void reportDuration(std::chrono::microseconds duration) {
    position_.duration = duration;
    events().publish(DurationEvent{duration});
  }
  void reportDevices(QList<OutputDevice> devices) {
    devices_ = std::move(devices);
    events().publish(PlayableDevicesEvent{devices_});
  }
  QStringList calls;
  double volume = 1.0;
  // Off, the reported position is of the song before the current one.
  bool holdingCurrentSong = true;

 protected:
  QCoro::Task<void> pausePlayback() override {
    calls << QStringLiteral("pause");
    setPlaying(false);
    co_return;
  }

 private:
  PlayerType type_;
  bool playing_ = false;
  double speed_ = 1.0;
  PlaybackPosition position_;
  QList<OutputDevice> devices_;
};

}  // namespace lirafon::testing
