#pragma once

namespace lirafon {

// Each stores its group, as held in `appSettings()`, under the group's key. They wait for
// nothing: the preferences store keeps the text in memory at once and writes it later.

// Logs "保存音乐服务器配置", stores "music_server" and writes the registry's secrets to the
// secure store.
void saveServerRegistry();
// Tells the notifier's listeners first.
void saveLibrarySettings();
void saveTransformSettings();
void savePlayModeSettings();
void saveSortTypeSettings();
void savePlayerSettings();
void saveGestureSettings();
// Also writes the two secrets of the group to the secure store.
void saveCustomApiSettings();
void saveCustomContentSettings();
void saveThemeSettings();
void saveDataFetchSettings();
void saveReplayGainSettings();
void saveDisplaySettings();
void saveWindowFrameSettings();
void savePersonalizationSettings();
void saveLyricsSettings();
void saveOtherSettings();

}  // namespace lirafon
