/*
 * Holds the settings groups behind one pointer to a struct defined here, where the group types
 * have to be complete. The accessors return references into that struct, through which callers
 * read, change or replace a group. One instance, made on first use, serves the whole process. Move
 * assignment swaps the structs, so a reference taken earlier stays with the old struct and is
 * valid only as long as that lives.
 */
#include "core/settings/app_settings.h"

#include "core/records/play_queue.h"
#include "core/registry/server_registry.h"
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

namespace lirafon {

struct AppSettings::Groups {
  std::shared_ptr<ServerRegistry> serverRegistry;
  TransformSettings transformSettings;
  PlayModeSettings playModeSettings;
  SortTypeSettings sortTypeSettings;
  // Made at once, so that callers can dereference it before loading has put another notifier here.
  std::unique_ptr<LibrarySettingsNotifier> librarySettings = std::make_unique<LibrarySettingsNotifier>();
  std::optional<PlayQueue> lastPlaylist;
  PlayerSettings playerSettings;
  GestureSettings gestureSettings;
  CustomApiSettings customApiSettings;
  CustomContentSettings customContentSettings;
  ThemeSettings themeSettings;
  DataFetchSettings dataFetchSettings;
  ReplayGainSettings replayGainSettings;
  DisplaySettings displaySettings;
  WindowFrameSettings windowFrameSettings;
  PersonalizationSettings personalizationSettings;
  LyricsSettings lyricsSettings;
  OtherSettings otherSettings;
  // Starts at the value that migrateConfig takes for the old layout.
  int configVersion = 0;
};

AppSettings::AppSettings() : groups_(std::make_unique<Groups>()) {}
// Defaulted here because the header only declares Groups, and unique_ptr needs the complete type
// to delete it.
AppSettings::~AppSettings() = default;

AppSettings& AppSettings::operator=(AppSettings&& other) noexcept {
  // After `appSettings() = AppSettings()` the process has default groups, and the old ones end
  // with the temporary.
  std::swap(groups_, other.groups_);
  return *this;
}

// This refers to the pointer itself, so assigning to it replaces the registry. Work that outlasts
// such a change has to copy the shared_ptr, not keep the reference.
std::shared_ptr<ServerRegistry>& AppSettings::serverRegistry() { return groups_->serverRegistry; }
TransformSettings& AppSettings::transformSettings() { return groups_->transformSettings; }
PlayModeSettings& AppSettings::playModeSettings() { return groups_->playModeSettings; }
SortTypeSettings& AppSettings::sortTypeSettings() { return groups_->sortTypeSettings; }
// Assigning a new notifier destroys the previous one, and with it whatever references into it a
// caller still holds.
std::unique_ptr<LibrarySettingsNotifier>& AppSettings::librarySettings() { return groups_->librarySettings; }
std::optional<PlayQueue>& AppSettings::lastPlaylist() { return groups_->lastPlaylist; }
PlayerSettings& AppSettings::playerSettings() { return groups_->playerSettings; }
GestureSettings& AppSettings::gestureSettings() { return groups_->gestureSettings; }
CustomApiSettings& AppSettings::customApiSettings() { return groups_->customApiSettings; }
CustomContentSettings& AppSettings::customContentSettings() { return groups_->customContentSettings; }
ThemeSettings& AppSettings::themeSettings() { return groups_->themeSettings; }
DataFetchSettings& AppSettings::dataFetchSettings() { return groups_->dataFetchSettings; }
ReplayGainSettings& AppSettings::replayGainSettings() { return groups_->replayGainSettings; }
DisplaySettings& AppSettings::displaySettings() { return groups_->displaySettings; }
WindowFrameSettings& AppSettings::windowFrameSettings() { return groups_->windowFrameSettings; }
PersonalizationSettings& AppSettings::personalizationSettings() { return groups_->personalizationSettings; }
LyricsSettings& AppSettings::lyricsSettings() { return groups_->lyricsSettings; }
OtherSettings& AppSettings::otherSettings() { return groups_->otherSettings; }
int& AppSettings::configVersion() { return groups_->configVersion; }

AppSettings& appSettings() {
  // The language guarantees a single construction even when threads make the first call together;
  // this does not cover later access to the groups.
  static AppSettings settings;
  return settings;
}

}  // namespace lirafon
