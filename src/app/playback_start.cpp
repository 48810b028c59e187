#include "app/playback_start.h"

#include <QCoreApplication>
#include <QObject>

#include <qcoro/qcorosignal.h>

#include <exception>

#include "app/media_binding.h"
#include "app/shell_notices.h"
#include "app/window/first_user_input.h"
#include "app/window/root_app.h"
#include "app/window/status_bar_channel.h"
#include "core/logger.h"
#include "core/settings/app_settings.h"
#include "core/settings/player_settings.h"
#include "core/settings/transform_settings.h"
#include "core/storage_folders.h"
#include "lyrics/lyric_line_push.h"
#include "lyrics/lyric_line_tracker.h"
#include "playback/audio_cache_limit.h"
#include "playback/audio_cache_manager.h"
#include "playback/audio_player.h"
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

QCoro::Task<bool> loadSoundLibrary() {
  auto loading = loadMediaLibrary();
  const bool loaded = co_await loading;
  if (!loaded) {
    showShellNotice(NoticeKind::error, {QStringLiteral("无法加载 libmpv，无法播放"),
                                        QStringLiteral("libmpv could not be loaded; nothing can play")});
  }
  co_return loaded;
}

void createSoundPlayersOfTheProcess(PlaybackController& controller) {
  createSoundPlayers(controller, [](const TextPair& text) { showShellNotice(NoticeKind::error, text); });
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

// Tells when the sound path is there: start-up installs it once the window shows and libmpv is
// known to be installed, and the first connection attempt may end before it.
class SoundPathGate : public QObject {
  Q_OBJECT

 public:
  bool installed = false;

  void open() {
    installed = true;
    emit opened();
  }

 signals:
  void opened();
};

SoundPathGate& soundPathGate() {
  static auto* gate = new SoundPathGate;
  return *gate;
}

}  // namespace

void installSoundPath() {
  // Before the last queue comes back: its first load fetches the cover and the lyrics.
  PlaybackController::instance().setNowPlayingSources(processNowPlayingSources());
  // The views installed theirs (toasts) already.
  PlaybackStartHooks hooks = PlaybackStarter::instance().hooks();
  hooks.preparePlayers = loadSoundLibrary;
  hooks.createPlayers = createSoundPlayersOfTheProcess;
  hooks.startPlayerServices = startSoundServicesOfTheProcess;
  hooks.enforceAudioCacheLimit = enforceAudioCacheLimit;
  PlaybackStarter::instance().setHooks(std::move(hooks));
  soundPathGate().open();
}

QCoro::Task<> initializePlayback() {
  SoundPathGate& gate = soundPathGate();
  if (!gate.installed) {
    co_await qCoro(&gate, &SoundPathGate::opened);
  }
  try {
    auto restoring = PlaybackStarter::instance().restoreLastQueueOnStart();
    co_await restoring;
  } catch (const std::exception& error) {
    logError(QStringLiteral("初始化播放器失败: ") + QString::fromUtf8(error.what()));
  }
  // A program left unattended (started with the session, in the tray) does not hold a sound
  // stream for nothing: the output wakes when a user is at the window, seconds before a first
  // song is chosen.
  onFirstUserInput([] { wakeSoundOutput(); });
}

QCoro::Task<void> wakeSoundOutput() {
  return keepSoundOutputAwake(loadSoundServerLibrary);
}

void enforceAudioCacheLimitAfterStartUp() {
  enforceAudioCacheLimitAtStartUp(storageFolders(), appSettings().transformSettings().downloadLimitBytes());
}

bool wantsAutoPlayOnStart() {
  return appSettings().playerSettings().autoPlayOnStart &&
         PlaybackController::instance().currentPlayingSong().has_value();
}

void playCurrentPlayer() {
  if (const std::shared_ptr<AudioPlayer> player = currentPlayer()) {
    player->play();
  }
}

}  // namespace lirafon

#include "playback_start.moc"
