#pragma once

#include <functional>
#include <memory>

#include "app/window/shell_playback.h"

namespace lirafon {

class PlaybackController;

// The shell's playback over the playback controller: the current player toggles, the
// controller moves through the queue and sets the play mode, and the players apply a changed
// volume when VolumeChangedEvent arrives. Before the players exist there is no player to toggle
// and nothing plays.
class ControllerPlayback : public ShellPlayback {
  Q_OBJECT

 public:
  explicit ControllerPlayback(PlaybackController& controller, QObject* parent = nullptr);

  bool hasPlayer() const override;
  bool isPlaying() const override;
  std::optional<PlayingSong> playingSong() const override;
  PlayMode playMode() const override;

  void togglePlayPause() override;
  void previous() override;
  void next() override;
  void setPlayMode(PlayMode mode) override;
  void toggleFavouriteOfCurrentSong() override;
  void applyVolume() override;

 private:
  PlaybackController& controller_;
};

// The root view's playback: over the process's controller.
std::unique_ptr<ShellPlayback> createShellPlayback();

// The favourite toggle of the playing song belongs to the library screens, which install it
// here; until then the menu item and the status item's heart do nothing.
void setFavouriteToggle(std::function<void()> toggle);

}  // namespace lirafon
