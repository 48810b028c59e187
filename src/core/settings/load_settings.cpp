#include "core/settings/load_settings.h"

#include <QCoreApplication>

#include <exception>

#include "core/logger.h"
#include "core/preferences_store.h"
#include "core/records/play_queue.h"
#include "core/registry/registry_secrets.h"
#include "core/registry/server_registry.h"
#include "core/settings/app_settings.h"
#include "core/settings/config_migration.h"
#include "core/settings/custom_api_settings.h"
#include "core/settings/custom_content_settings.h"
#include "core/settings/data_fetch_settings.h"
#include "core/settings/display_settings.h"
#include "core/settings/gesture_settings.h"
#include "core/settings/library_settings_notifier.h"
#include "core/settings/lyrics_settings.h"
#include "core/settings/other_settings.h"
#include "core/settings/personalization_settings.h"
#include "core/settings/play_mode_settings.h"
#include "core/settings/player_settings.h"
#include "core/settings/replay_gain_settings.h"
#include "core/settings/settings_savers.h"
#include "core/settings/sort_type_settings.h"
#include "core/settings/theme_settings.h"
#include "core/settings/transform_settings.h"
#include "core/settings/window_frame_settings.h"
#include "core/settings_store.h"
#include "core/text_format.h"

namespace lirafon {
namespace {

const QString serverRegistryKey = QStringLiteral("music_server");
const QString lastPlaylistKey = QStringLiteral("last_playlist");

// A group can hold secrets of an older version in the clear: the settings errors name members,
// types and byte positions, never the stored text.
QString failureText(const std::exception& error) {
  return QString::fromStdString(error.what());
}

void logUnreadable(const QString& key, const std::exception& error) {
  logError(QStringLiteral("读取设置失败，使用默认值：") + key + QStringLiteral("：") + failureText(error));
}

// None when the stored group cannot be read.
template <typename Group>
std::optional<Group> loadReadableGroup() {
  const QString key = QString::fromLatin1(Group::key);
  try {
    std::optional<Group> stored = loadSettingsGroup(key, &Group::fromJson);
    if (!stored) {
      stored.emplace();
    }
    return stored;
  } catch (const std::exception& error) {
    logUnreadable(key, error);
    return std::nullopt;
  }
}

// No `value_or(Group())`: GCC 12 takes the temporary default for uninitialized (-Wmaybe-uninitialized).
template <typename Group>
Group loadGroupOrDefault() {
  if (std::optional<Group> group = loadReadableGroup<Group>()) {
    return std::move(*group);
  }
  return Group();
}

// Keeps the unreadable text, so that the servers it lists can still be recovered by hand once
// the fresh registry has been saved over it. An older backup holding another text stays too.
void backUpUnreadableRegistry() {
  PreferencesStore& store = preferencesStore();
  const std::optional<QString> text = store.text(serverRegistryKey);
  if (!text) {
    return;
  }
  QString backupKey = QString::fromLatin1(serverRegistryBackupKey);
  const std::optional<QString> earlier = store.text(backupKey);
  if (earlier && *earlier != *text) {
    backupKey += QLatin1Char('_') + formatDate(QDateTime::currentDateTime(), QStringLiteral("yyyyMMddHHmmss"));
  }
  store.setText(backupKey, *text);
  logError(QStringLiteral("音乐服务器配置无法读取，原文已备份到：") + backupKey);
}

std::unique_ptr<ServerRegistry> readStoredRegistry() {
  try {
    auto registry = loadSettingsGroup(serverRegistryKey, &ServerRegistry::fromJson);
    return registry ? std::move(*registry) : nullptr;
  } catch (const std::exception& error) {
    logUnreadable(serverRegistryKey, error);
    backUpUnreadableRegistry();
    return nullptr;
  }
}

QCoro::Task<bool> fillSecretsOf(std::shared_ptr<ServerRegistry> registry) {
  try {
    auto filling = fillRegistrySecrets(std::move(registry), secretStore());
    co_return co_await filling;
  } catch (const std::exception& error) {
    logError(QStringLiteral("读取音乐服务器凭据失败：") + QString::fromStdString(error.what()));
    co_return false;
  }
}

QCoro::Task<> loadServerRegistry(ClientDeviceInfo device) {
  std::shared_ptr<ServerRegistry> registry = readStoredRegistry();
  if (!registry) {
    appSettings().serverRegistry() = ServerRegistry::createNew(device, QCoreApplication::applicationVersion());
    co_return;
  }
  auto filling = fillSecretsOf(registry);
  const bool moved = co_await filling;
  appSettings().serverRegistry() = registry;
  if (moved) {
    saveServerRegistry();
  }
}

bool hasPlainSecrets(const LibrarySettings& library) {
  return library.password || !library.loginInfo.empty();
}

// The old layout's secrets matter only to a migration still to come; other starts leave the
// secure store alone.
bool migrationPending(const LibrarySettings& library) {
  if (isNullOrBlank(library.mainHost.value_or(QString()))) {
    return false;
  }
  try {
    return configVersion() < currentConfigVersion;
  } catch (const std::exception&) {
    return false;
  }
}

// Settles the group's secrets and saves it at once when they moved out of its JSON.
template <typename Group>
QCoro::Task<Group> withSettledSecrets(Group group) {
  auto settling = Group::settleSecrets(std::move(group));
  SettledGroup<Group> settled = co_await settling;
  if (settled.needsScrub) {
    saveSettings(QString::fromLatin1(Group::key), settled.group.toJson());
  }
  co_return std::move(settled.group);
}

// False when the stored group cannot be read.
QCoro::Task<bool> loadLibrarySettings() {
  std::optional<LibrarySettings> readGroup = loadReadableGroup<LibrarySettings>();
  const bool readable = readGroup.has_value();
  LibrarySettings library = readable ? std::move(*readGroup) : LibrarySettings();
  if (readable && (hasPlainSecrets(library) || migrationPending(library))) {
    auto settling = withSettledSecrets(std::move(library));
    library = co_await settling;
  }
  appSettings().librarySettings() = std::make_unique<LibrarySettingsNotifier>(std::move(library));
  co_return readable;
}

QCoro::Task<> loadCustomApiSettings() {
  auto settling = withSettledSecrets(loadGroupOrDefault<CustomApiSettings>());
  appSettings().customApiSettings() = co_await settling;
}

std::optional<PlayQueue> loadLastPlaylist() {
  try {
    return loadSettingsGroup(lastPlaylistKey, &PlayQueue::fromJson);
  } catch (const std::exception& error) {
    logError(QStringLiteral("读取上次的播放队列失败：") + failureText(error));
    return std::nullopt;
  }
}

// None when the stored version cannot be read: migrating again could add the old server twice.
std::optional<int> loadConfigVersion() {
  try {
    return configVersion();
  } catch (const std::exception& error) {
    logError(QStringLiteral("读取配置文件版本失败：") + failureText(error));
    return std::nullopt;
  }
}

// The old layout's server is in the library group: while that cannot be read, the migration
// waits for a later start instead of marking the store as migrated without it.
void runMigrations(bool libraryReadable) {
  if (!libraryReadable && appSettings().configVersion() < currentConfigVersion) {
    logError(QStringLiteral("旧的媒体库设置无法读取，暂不升级配置文件"));
    return;
  }
  try {
    migrateConfig();
  } catch (const std::exception& error) {
    logError(QStringLiteral("升级配置文件失败：") + QString::fromStdString(error.what()));
  }
}

}  // namespace

QCoro::Task<> loadSettings() {
  auto reading = readClientDeviceInfo();
  const ClientDeviceInfo device = co_await reading;
  auto loadingRegistry = loadServerRegistry(device);
  co_await loadingRegistry;
  appSettings().transformSettings() = loadGroupOrDefault<TransformSettings>();
  appSettings().playModeSettings() = loadGroupOrDefault<PlayModeSettings>();
  appSettings().sortTypeSettings() = loadGroupOrDefault<SortTypeSettings>();
  auto loadingLibrary = loadLibrarySettings();
  const bool libraryReadable = co_await loadingLibrary;
  appSettings().lastPlaylist() = loadLastPlaylist();
  appSettings().playerSettings() = loadGroupOrDefault<PlayerSettings>();
  appSettings().gestureSettings() = loadGroupOrDefault<GestureSettings>();
  auto loadingCustomApi = loadCustomApiSettings();
  co_await loadingCustomApi;
  appSettings().customContentSettings() = loadGroupOrDefault<CustomContentSettings>();
  appSettings().themeSettings() = loadGroupOrDefault<ThemeSettings>();
  appSettings().dataFetchSettings() = loadGroupOrDefault<DataFetchSettings>();
  appSettings().replayGainSettings() = loadGroupOrDefault<ReplayGainSettings>();
  appSettings().displaySettings() = loadGroupOrDefault<DisplaySettings>();
  appSettings().windowFrameSettings() = loadGroupOrDefault<WindowFrameSettings>();
  appSettings().personalizationSettings() = loadGroupOrDefault<PersonalizationSettings>();
  appSettings().lyricsSettings() = loadGroupOrDefault<LyricsSettings>();
  appSettings().otherSettings() = loadGroupOrDefault<OtherSettings>();
  const std::optional<int> version = loadConfigVersion();
  if (!version) {
    co_return;
  }
  appSettings().configVersion() = *version;
  runMigrations(libraryReadable);
}

}  // namespace lirafon
