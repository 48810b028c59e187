#pragma once

#include <memory>
#include <optional>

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

// Every settings group, in the order `loadSettings` reads them. Pages change a group in place
// (or put a new group object in its member) and then call the group's saver.
struct AppSettings {
  // Set by `loadSettings`; null before it ran.
  std::unique_ptr<ServerRegistry> serverRegistry;
  TransformSettings transformSettings;
  PlayModeSettings playModeSettings;
  SortTypeSettings sortTypeSettings;
  std::unique_ptr<LibrarySettingsNotifier> librarySettings = std::make_unique<LibrarySettingsNotifier>();
  // The play queue of the previous run, kept for the start-up restore; none when not stored.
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
  // The configuration version of the loaded store; 0 for a store of the old layout.
  int configVersion = 0;
};

// The process-wide settings.
AppSettings& appSettings();

}  // namespace lirafon
