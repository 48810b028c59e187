/*
 * Copies the controller's present state once, then replaces its copies from player events,
 * emitting `changed` for each event without comparing values.
 */
#include "app/notifiers/playback_info_notifier.h"

#include "playback/playback_controller.h"

namespace lirafon {

PlaybackInfoNotifier::PlaybackInfoNotifier(QObject* parent)
    : PlaybackInfoNotifier(PlaybackController::instance(), parent) {}

PlaybackInfoNotifier::PlaybackInfoNotifier(PlaybackController& controller, QObject* parent) : QObject(parent) {
  // Unless the controller republishes audio info, the entry stays empty until the first event.
  if (controller.republishesAudioInfo()) {
    audioInfo_ = controller.currentQueueSong();
  }
  // Without players the list stays unset, which readers can tell from a known but empty list.
  if (!controller.players().isEmpty()) {
    devices_ = controller.allPlayableDevices();
  }
  controller.playerEvents().on<AudioInfoEvent>(this, [this](const AudioInfoEvent& event) {
    audioInfo_ = event.audioInfo;
    emit changed();
  });
  controller.playerEvents().on<PlayableDevicesEvent>(this, [this](const PlayableDevicesEvent& event) {
    devices_ = event.playableDevices;
    emit changed();
  });
}

void PlaybackInfoNotifier::setCurrentDevice(const OutputDevice& device) {
  currentDevice_ = device;
  emit changed();
}

}  // namespace lirafon
