#include "app/playback_start.h"

#include "app/shell_notices.h"

#include "playback/audio_cache_manager.h"
#include "playback/playback_controller.h"
#include "playback/playback_starter.h"
#include "playback/sound_services.h"

namespace lirafon {
namespace {

QCoro::Task<void> enforceAudioCacheLimit() {
  if (AudioCacheManager* manager = audioCacheManager()) {
    auto enforcing = manager->enforceAudioCacheLimit();
    co_await enforcing;
  }
}

void createSoundPlayersOfTheProcess(PlaybackController& controller) {
  createSoundPlayers(controller, [](const TextPair& text) { showShellNotice(NoticeKind::error, text); });
}

QCoro::Task<void> startSoundServicesOfTheProcess() {
  auto starting = startSoundServices(PlaybackController::instance());
  co_await starting;
}

}  // namespace

QCoro::Task<> startPlayback() {
  PlaybackStarter& starter = PlaybackStarter::instance();
  PlaybackStartHooks hooks;
  hooks.createPlayers = createSoundPlayersOfTheProcess;
  hooks.startPlayerServices = startSoundServicesOfTheProcess;
  hooks.enforceAudioCacheLimit = enforceAudioCacheLimit;
  starter.setHooks(std::move(hooks));
  auto restoring = starter.restoreLastQueueOnStart();
  co_await restoring;
}

}  // namespace lirafon
