/*
 * Writes the live groups of appSettings() back into the settings store, one function per group.
 * Callers change a group in place and then call its saver, which turns the current state into
 * JSON. Three savers do more than that: the registry and the custom API group also pass on their
 * secrets, and the library group informs its listeners.
 */
#include "core/settings/settings_savers.h"

#include <exception>

#include "core/logger.h"
#include "core/registry/registry_secrets.h"
#include "core/registry/server_registry.h"
#include "core/settings/app_settings.h"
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
#include "core/settings/sort_type_settings.h"
#include "core/settings/theme_settings.h"
#include "core/settings/transform_settings.h"
#include "core/settings/window_frame_settings.h"
#include "core/settings_store.h"

namespace lirafon {
namespace {

// Group::key is the same constant the loader reads with, so a group is saved where the next start
// looks for it.
template <typename Group>
void saveGroup(const Group& group) {
  saveSettings(QString::fromLatin1(Group::key), group.toJson());
}

// Lets a non-coroutine caller start the storing and drop the returned task. The task is taken by
// value so that it lives in this coroutine's frame until it has finished, and failures are caught
// here because nobody awaits the result to see them.
QCoro::Task<> storeSecretsDetached(QCoro::Task<bool> storing) {
  try {
    co_await storing;
  } catch (const std::exception& error) {
    logError(QStringLiteral("保存音乐服务器凭据失败：") + QString::fromStdString(error.what()));
  }
}

}  // namespace

void saveServerRegistry() {
  const ServerRegistry* registry = appSettings().serverRegistry().get();
  // Without a registry nothing is written, so the stored one is not replaced by an empty one.
  if (registry == nullptr) {
    return;
  }
  logDebug(QStringLiteral("保存音乐服务器配置"));
  // The key must equal serverRegistryKey in load_settings.cpp: under another name the next start
  // would find no registry and create a new one.
  saveSettings(QStringLiteral("music_server"), registry->toJson());
  storeSecretsDetached(storeRegistrySecrets(*registry, secretStore()));
}

// Requires the notifier that loadLibrarySettings() creates. Listeners are told before the group is
// read for saving, so a change made by a directly connected listener is still part of what gets
// written.
void saveLibrarySettings() {
  LibrarySettingsNotifier& notifier = *appSettings().librarySettings();
  notifier.notifyChanged();
  saveGroup(notifier.value());
}

void saveTransformSettings() {
  saveGroup(appSettings().transformSettings());
}

void savePlayModeSettings() {
  saveGroup(appSettings().playModeSettings());
}

void saveSortTypeSettings() {
  saveGroup(appSettings().sortTypeSettings());
}

void savePlayerSettings() {
  saveGroup(appSettings().playerSettings());
}

void saveGestureSettings() {
  saveGroup(appSettings().gestureSettings());
}

void saveCustomApiSettings() {
  const CustomApiSettings& group = appSettings().customApiSettings();
  saveGroup(group);
  // Runs on the same object right after the JSON save; it is the saving counterpart of the
  // settleSecrets() step that the loader applies to this group.
  group.keepSecrets();
}

void saveCustomContentSettings() {
  saveGroup(appSettings().customContentSettings());
}

void saveThemeSettings() {
  saveGroup(appSettings().themeSettings());
}

void saveDataFetchSettings() {
  saveGroup(appSettings().dataFetchSettings());
}

void saveReplayGainSettings() {
  saveGroup(appSettings().replayGainSettings());
}

void saveDisplaySettings() {
  saveGroup(appSettings().displaySettings());
}

void saveWindowFrameSettings() {
  saveGroup(appSettings().windowFrameSettings());
}

void savePersonalizationSettings() {
  saveGroup(appSettings().personalizationSettings());
}

void saveLyricsSettings() {
  saveGroup(appSettings().lyricsSettings());
}

void saveOtherSettings() {
  saveGroup(appSettings().otherSettings());
}

}  // namespace lirafon
