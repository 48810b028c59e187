#include "ui/login/login_library_reset.h"

#include <stdexcept>

#include "core/logger.h"
#include "core/registry/server_registry.h"
#include "core/settings/app_settings.h"
#include "core/settings/data_fetch_settings.h"
#include "core/settings/personalization_settings.h"
#include "core/settings/play_mode_settings.h"
#include "core/settings/player_settings.h"
#include "core/settings/settings_savers.h"
#include "core/settings/transform_settings.h"
#include "library/library_sync_service.h"
#include "library/local_library_reset.h"
#include "servers/music_service.h"
#include "servers/server_connection_monitor.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

// Servers that transcode keep the user's streaming choices; the others start from defaults.
void resetTransformSettings(MusicServerType kind) {
  TransformSettings& transform = appSettings().transformSettings();
  if (kind == MusicServerType::audioStation || kind == MusicServerType::plex) {
    transform = TransformSettings{};
  }
  transform.transcodeFormats = AudioFormat::mp3;
}

void applyDirectModeHome(MusicServerType kind) {
  PersonalizationSettings& personalization = appSettings().personalizationSettings();
  if (kind == MusicServerType::subsonic) {
    personalization.homeSuggestionType = HomeSuggestionType::album;
  } else if (kind == MusicServerType::emby) {
    personalization.homeSuggestionType = HomeSuggestionType::song;
  }
  savePersonalizationSettings();
}

// After a sign-out no profile is current: the one signed out of gives way as a current one would.
void makeCurrentServer(ServerRegistry& registry, const std::shared_ptr<ServerProfile>& profile) {
  const std::shared_ptr<ServerProfile> replaced =
      registry.currentProfile() ? registry.currentProfile() : registry.signedOutProfile();
  if (replaced) {
    registry.removeServer(replaced->id());
  }
  registry.addServer(profile, true);
}

}  // namespace

QCoro::Task<QStringList> resetLibraryForLogin(std::shared_ptr<MusicService> service, LoginServices services) {
  if (!service || services.servers == nullptr || services.servers->registry() == nullptr) {
    throw std::logic_error("login reset without a signed-in service and a server registry");
  }
  logDebug(QStringLiteral("登录成功，开始清理旧数据"));
  // A sync still running for the old server stops before it writes again: whatever it wrote
  // before is emptied below with the rest of the old library.
  if (services.sync) {
    services.sync->requestCancel();
  }
  auto clearing = clearLocalLibrary(services.folders.value_or(storageFolders()));
  const QStringList filesLeft = co_await clearing;

  logDebug(QStringLiteral("初始化新的音乐库"));
  AppSettings& settings = appSettings();
  settings.playModeSettings() = PlayModeSettings{};
  settings.playerSettings() = PlayerSettings{};
  settings.dataFetchSettings() = DataFetchSettings{};
  const MusicServerType kind = service->serverType();
  makeCurrentServer(*services.servers->registry(), service->profile());
  resetTransformSettings(kind);
  saveTransformSettings();
  savePlayModeSettings();
  savePlayerSettings();
  if (service->isDirectMode()) {
    applyDirectModeHome(kind);
  }
  settings.dataFetchSettings().incrementalSync =
      kind != MusicServerType::subsonic && kind != MusicServerType::audioStation;
  saveDataFetchSettings();
  if (services.monitor != nullptr) {
    services.monitor->clearLastCheckTime();
  }
  if (services.sync) {
    services.sync->clearSyncId();
  }
  logDebug(QStringLiteral("初始化完成"));
  co_return filesLeft;
}

}  // namespace lirafon
