#pragma once

#include <memory>
#include <optional>

namespace lirafon {

class LibrarySettingsNotifier;
class ServerRegistry;
struct CustomApiSettings;
struct CustomContentSettings;
struct DataFetchSettings;
struct DisplaySettings;
struct GestureSettings;
struct LyricsSettings;
struct OtherSettings;
struct PersonalizationSettings;
struct PlayModeSettings;
struct PlayQueue;
struct PlayerSettings;
struct ReplayGainSettings;
struct SortTypeSettings;
struct ThemeSettings;
struct TransformSettings;
struct WindowFrameSettings;

// Every settings group, in the order `loadSettings` reads them. The groups are only declared
// here: a user includes the header of each group it touches, so that a change to one group
// rebuilds its users alone. Pages change a group in place (or assign a new group object to it)
// and then call the group's saver.
class AppSettings {
 public:
  AppSettings();
  ~AppSettings();
  // Swaps the groups, so that neither side is ever left without them.
  AppSettings& operator=(AppSettings&& other) noexcept;

  // Set by `loadSettings`; null before it ran. Shared, so that work under way on it keeps it
  // alive when it is replaced.
  std::shared_ptr<ServerRegistry>& serverRegistry();
  TransformSettings& transformSettings();
  PlayModeSettings& playModeSettings();
  SortTypeSettings& sortTypeSettings();
  // Never null: a default group until `loadSettings` puts the stored one in a new notifier.
  std::unique_ptr<LibrarySettingsNotifier>& librarySettings();
  // The play queue of the previous run, kept for the start-up restore; none when not stored.
  std::optional<PlayQueue>& lastPlaylist();
  PlayerSettings& playerSettings();
  GestureSettings& gestureSettings();
  CustomApiSettings& customApiSettings();
  CustomContentSettings& customContentSettings();
  ThemeSettings& themeSettings();
  DataFetchSettings& dataFetchSettings();
  ReplayGainSettings& replayGainSettings();
  DisplaySettings& displaySettings();
  WindowFrameSettings& windowFrameSettings();
  PersonalizationSettings& personalizationSettings();
  LyricsSettings& lyricsSettings();
  OtherSettings& otherSettings();
  // The configuration version of the loaded store; 0 for a store of the old layout.
  int& configVersion();

 private:
  struct Groups;
  std::unique_ptr<Groups> groups_;
};

// The process-wide settings.
AppSettings& appSettings();

}  // namespace lirafon
