#include "app/playback_start.h"

#include <QCoreApplication>

#include "app/window/root_app.h"
#include "app/window/status_bar_channel.h"
#include "lyrics/lyric_line_push.h"
#include "lyrics/lyric_line_tracker.h"
#include "playback/audio_cache_manager.h"
#include "playback/now_playing_sources.h"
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

void updateStatusBarLyric(const QString& lyric) {
  if (StatusBarChannel* channel = rootApp() ? rootApp()->statusBarChannel() : nullptr) {
    channel->updateLyrics(lyric);
  }
}

// The current lyric line follows the local player's positions and goes to the media session and
// the status items; both live as long as the process.
void startLyricLines(PlaybackController& controller) {
  QObject* application = QCoreApplication::instance();
  new LyricLineTracker(controller, application);
  if (MediaSessionHandler* session = mediaSessionHandler()) {
    new LyricLinePush(controller, *session, updateStatusBarLyric, application);
  }
}

QCoro::Task<void> startSoundServicesOfTheProcess() {
  PlaybackController& controller = PlaybackController::instance();
  auto starting = startSoundServices(controller);
  co_await starting;
  startLyricLines(controller);
}

}  // namespace

QCoro::Task<> startPlayback() {
  // Before the last queue comes back: its first load fetches the cover and the lyrics.
  PlaybackController::instance().setNowPlayingSources(processNowPlayingSources());
  PlaybackStarter& starter = PlaybackStarter::instance();
  PlaybackStartHooks hooks;
  hooks.createPlayers = createSoundPlayers;
  hooks.startPlayerServices = startSoundServicesOfTheProcess;
  hooks.enforceAudioCacheLimit = enforceAudioCacheLimit;
  starter.setHooks(std::move(hooks));
  auto restoring = starter.restoreLastQueueOnStart();
  co_await restoring;
}

}  // namespace lirafon
