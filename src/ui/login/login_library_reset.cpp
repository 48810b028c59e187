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
#include "library/library_reset_store.h"
#include "library/library_sync_service.h"
#include "servers/music_service.h"
#include "servers/server_connection_monitor.h"
#include "servers/server_manager.h"
#include "ui/login/library_file_reset.h"

namespace lirafon {

namespace {

void logCleared(int count, const char* what) {
  logDebug(QStringLiteral("清理") + QString::number(count) + QString::fromUtf8(what));
}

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

void makeCurrentServer(ServerRegistry& registry, const std::shared_ptr<ServerProfile>& profile) {
  if (const std::shared_ptr<ServerProfile> current = registry.currentProfile()) {
    registry.removeServer(current->id());
  }
  registry.addServer(profile, true);
}

void emptyMusicFolder(const LibraryFileReset& files) {
  try {
    files.recreateMusicFolder();
  } catch (const std::exception& error) {
    logError(QStringLiteral("删除已下载的文件失败：") + QString::fromUtf8(error.what()));
  }
}

}  // namespace

QCoro::Task<void> resetLibraryForLogin(std::shared_ptr<MusicService> service, LoginServices services) {
  if (!service || services.servers == nullptr || services.servers->registry() == nullptr) {
    throw std::logic_error("login reset without a signed-in service and a server registry");
  }
  const LibraryFileReset files(services.folders.value_or(storageFolders()));
  logDebug(QStringLiteral("登录成功，开始清理旧数据"));
  // A sync still running for the old server stops before it writes again: whatever it wrote
  // before is emptied below with the rest of the old library.
  if (services.sync) {
    services.sync->requestCancel();
  }
  auto deletingRows = deleteLibraryRows();
  const LibraryResetCounts rows = co_await deletingRows;
  logCleared(rows.artists, "条艺术家记录");
  logCleared(rows.albums, "条专辑记录");
  logCleared(rows.songs, "条歌曲记录");
  logCleared(rows.playlists, "条歌单记录");
  logCleared(rows.playlistRelations, "条歌单关联记录");
  auto deletingFiles = files.deleteAllSongFiles();
  const int songFiles = co_await deletingFiles;
  logCleared(songFiles, "个缓存文件");
  logCleared(rows.downloadTasks, "个下载任务");
  logCleared(rows.folders, "个文件夹记录");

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
  files.clearCacheFolders({QStringLiteral("songs"), QStringLiteral("assets")});
  emptyMusicFolder(files);
  if (services.monitor != nullptr) {
    services.monitor->clearLastCheckTime();
  }
  if (services.sync) {
    services.sync->clearSyncId();
  }
  logDebug(QStringLiteral("初始化完成"));
}

}  // namespace lirafon
