/*
 * Seeds the inherited flag from the player's state, then lets playing events drive it through
 * setValue, which drops repeats.
 */
#include "app/notifiers/is_playing_notifier.h"

#include "playback/audio_player.h"
#include "playback/playback_controller.h"

namespace lirafon {
namespace {

// No player counts as not playing; the shared pointer keeps the player alive while it is asked.
bool playsNow(const PlaybackController& controller) {
  const std::shared_ptr<AudioPlayer> player = controller.currentPlayer();
  return player && player->isPlaying();
}

}  // namespace

IsPlayingNotifier::IsPlayingNotifier(QObject* parent) : IsPlayingNotifier(PlaybackController::instance(), parent) {}

IsPlayingNotifier::IsPlayingNotifier(PlaybackController& controller, QObject* parent)
    : FlagNotifier(playsNow(controller), parent) {
  controller.playerEvents().on<PlayingEvent>(this, [this](const PlayingEvent& event) { setValue(event.playing); });
}

}  // namespace lirafon
