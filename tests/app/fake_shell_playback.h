#pragma once

#include <QStringList>

#include "app/window/shell_playback.h"

namespace lirafon::testing {

// Playback whose state the test sets; every command is recorded by name.
class FakeShellPlayback : public ShellPlayback {
  Q_OBJECT

 public:
  using ShellPlayback::ShellPlayback;

  bool hasPlayer() const override { return player; }
  bool isPlaying() const override { return playing; }
  std::optional<PlayingSong> playingSong() const override { return song; }
  PlayMode playMode() const override { return mode; }
  void togglePlayPause() override { calls << "togglePlayPause"; }
  void previous() override { calls << "previous"; }
  void next() override { calls << "next"; }
  void setPlayMode(PlayMode chosen) override {
    calls << "setPlayMode";
    mode = chosen;
    emit queueChanged();
  }
  void toggleFavouriteOfCurrentSong() override { calls << "toggleFavourite"; }
  void applyVolume() override { calls << "applyVolume"; }

  bool player = true;
  bool playing = false;
  std::optional<PlayingSong> song;
  PlayMode mode = PlayMode::all;
  QStringList calls;
};

}  // namespace lirafon::testing
