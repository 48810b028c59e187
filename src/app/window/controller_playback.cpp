#include "app/window/controller_playback.h"

#include "core/up_hook.h"

#include <utility>

#include "core/event_bus.h"
#include "playback/audio_player.h"
#include "playback/playback_controller.h"
#include "playback/volume_changed_event.h"

namespace lirafon {
namespace {

UpHook<void()>& favouriteToggle() {
  static UpHook<void()> toggle("setFavouriteToggle");
  return toggle;
}

}  // namespace

ControllerPlayback::ControllerPlayback(PlaybackController& controller, QObject* parent)
    : ShellPlayback(parent), controller_(controller) {
  controller_.events().on<QueueEvent>(this, [this](const QueueEvent&) { emit queueChanged(); });
  controller_.events().on<AudioInfoEvent>(this, [this](const AudioInfoEvent&) { emit stateChanged(); });
  controller_.playerEvents().on<PlayingEvent>(this, [this](const PlayingEvent&) { emit stateChanged(); });
}

bool ControllerPlayback::hasPlayer() const {
  return controller_.currentPlayer() != nullptr;
}

bool ControllerPlayback::isPlaying() const {
  const std::shared_ptr<AudioPlayer> player = controller_.currentPlayer();
  return player && player->isPlaying();
}

std::optional<PlayingSong> ControllerPlayback::playingSong() const {
  const std::optional<AudioInfo> song = controller_.currentPlayingSong();
  if (!song) {
    return std::nullopt;
  }
  return PlayingSong{.id = song->id, .title = song->title, .artist = song->artist, .starred = song->starred};
}

PlayMode ControllerPlayback::playMode() const {
  return controller_.queue() ? controller_.queue()->playMode : PlayMode::all;
}

void ControllerPlayback::togglePlayPause() {
  if (const std::shared_ptr<AudioPlayer> player = controller_.currentPlayer()) {
    player->togglePlayPause();
  }
}

void ControllerPlayback::previous() {
  controller_.previous();
}

void ControllerPlayback::next() {
  controller_.next();
}

void ControllerPlayback::setPlayMode(PlayMode mode) {
  controller_.setPlayMode(mode);
}

void ControllerPlayback::toggleFavouriteOfCurrentSong() {
  favouriteToggle()();
}

void ControllerPlayback::applyVolume() {
  appEventBus().fire(VolumeChangedEvent{});
}

std::unique_ptr<ShellPlayback> createShellPlayback() {
  return std::make_unique<ControllerPlayback>(PlaybackController::instance());
}

void setFavouriteToggle(std::function<void()> toggle) {
  favouriteToggle().install(std::move(toggle));
}

}  // namespace lirafon
