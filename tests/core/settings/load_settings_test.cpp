#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

#include <chrono>

#include "core/memory_secret_store.h"
#include "core/records/play_queue.h"
#include "core/registry/registry_secrets.h"
#include "core/registry/server_registry.h"
#include "core/settings/app_settings.h"
#include "core/settings/custom_api_settings.h"
#include "core/settings/custom_content_settings.h"
#include "core/settings/data_fetch_settings.h"
#include "core/settings/display_settings.h"
#include "core/settings/gesture_settings.h"
#include "core/settings/library_settings_notifier.h"
#include "core/settings/load_settings.h"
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
#include "settings_fixture.h"

namespace lirafon::testing {
namespace {

const char* const groupKeys[] = {
    "transform_settings", "play_mode_settings",      "sort_type_settings", "library_settings",
    "player_settings",    "gesture_settings",        "custom_api",         "custom_content_settings",
    "theme_settings",     "data_fetch_settings",     "replay_gain_settings", "display_settings",
    "window_frame_settings", "personalization",      "lyrics",             "other"};

const char* const storedRegistry = R"({
  "deviceId": "dev123", "clientName": "Lirafon", "clientVersion": "0.1.0", "device": "Book",
  "deviceName": "desk", "osVersion": "1,2", "currentServerId": "p1",
  "servers": [{"id": "p1", "directMode": false, "serverType": 1, "hosts": ["http://127.0.0.1:1"],
               "credentials": [{"username": "ann", "password": "plain-pw", "token": null}],
               "username": "ann"}]})";

using LoadSettingsTest = SettingsTest;

TEST_F(LoadSettingsTest, FreshStoreGivesDefaultsANewIdentityAndStoresOnlyTheVersion) {
  load();
  AppSettings& s = appSettings();
  ASSERT_TRUE(s.serverRegistry());
  EXPECT_EQ(s.serverRegistry()->clientName, "Lirafon");
  EXPECT_EQ(s.serverRegistry()->deviceId.size(), 24);
  EXPECT_TRUE(s.serverRegistry()->servers().empty());
  EXPECT_EQ(s.serverRegistry()->currentServerId, std::nullopt);
  EXPECT_EQ(s.transformSettings(), TransformSettings());
  EXPECT_EQ(s.playModeSettings(), PlayModeSettings());
  EXPECT_EQ(s.sortTypeSettings(), SortTypeSettings());
  EXPECT_EQ(s.librarySettings()->value(), LibrarySettings());
  EXPECT_EQ(s.lastPlaylist(), std::nullopt);
  EXPECT_EQ(s.playerSettings(), PlayerSettings());
  EXPECT_EQ(s.customApiSettings(), CustomApiSettings());
  EXPECT_EQ(s.themeSettings(), ThemeSettings());
  EXPECT_EQ(s.windowFrameSettings(), WindowFrameSettings());
  EXPECT_EQ(s.otherSettings(), OtherSettings());
  EXPECT_EQ(s.configVersion(), 1);
  EXPECT_EQ(configVersion(), 1);
  EXPECT_FALSE(storedText("music_server"));
  for (const char* key : groupKeys) {
    EXPECT_FALSE(storedText(key)) << key;
  }
  EXPECT_TRUE(logText().contains("升级配置文件版本 0 -> 1"));
}

TEST_F(LoadSettingsTest, EmptyTextsReadAsAbsentKeys) {
  for (const char* key : groupKeys) {
    storeText(key, "");
  }
  storeText("last_playlist", "");
  load();
  EXPECT_EQ(appSettings().playModeSettings(), PlayModeSettings());
  EXPECT_EQ(appSettings().customApiSettings().targetLanguage, TargetLanguage::enUs);
  EXPECT_EQ(appSettings().lastPlaylist(), std::nullopt);
  EXPECT_FALSE(logText().contains("读取设置失败"));
}

TEST_F(LoadSettingsTest, StoredGroupsAndTheLastQueueAreRead) {
  storeText("play_mode_settings", "{}");
  storeText("theme_settings", R"({"playingLyricTextSize":18.0,"themeType":2})");
  storeText("other", R"({"debugMode":true})");
  storeText("last_playlist", R"({"id":"album=7","effectiveIndices":[2,0,1],"currentIndex":0,"position":30})");
  load();
  AppSettings& s = appSettings();
  EXPECT_EQ(s.playModeSettings().allSong, PlayMode::shuffle);
  EXPECT_EQ(s.themeSettings().themeType, ThemeType::darkTheme);
  EXPECT_EQ(s.themeSettings().playingLyricTextSize, 18.0);
  EXPECT_EQ(s.otherSettings().debugMode, true);
  ASSERT_TRUE(s.lastPlaylist());
  EXPECT_EQ(s.lastPlaylist()->id, "album=7");
  EXPECT_EQ(s.lastPlaylist()->effectiveIndices, (QList<int>{2, 0, 1}));
  EXPECT_EQ(s.lastPlaylist()->currentIndex, 0);
  EXPECT_EQ(s.lastPlaylist()->position, 30);
  EXPECT_EQ(s.lastPlaylist()->playMode, PlayMode::shuffle);
  EXPECT_TRUE(s.lastPlaylist()->songs.isEmpty());
}

// One unreadable group is logged and takes its default object; those after it still load.
TEST_F(LoadSettingsTest, UnreadableGroupsTakeTheirDefaultsAndTheOthersStillLoad) {
  storeText("transform_settings", "{not json");
  storeText("play_mode_settings", R"({"allSong":1,"localSong":0})");
  storeText("sort_type_settings", "[1,2]");
  storeText("player_settings", R"({"volume":"loud"})");
  storeText("gesture_settings", R"({"doubleTapBarCover":true})");
  storeText("theme_settings", R"({"playingLyricTextSize":18})");
  storeText("data_fetch_settings", R"({"suggestionSize":20})");
  storeText("last_playlist", R"({"effectiveIndices":[0]})");
  storeText("lyrics", R"({"ignoreShortLyrics":true})");
  load();
  AppSettings& s = appSettings();
  EXPECT_EQ(s.transformSettings(), TransformSettings());
  EXPECT_EQ(s.playModeSettings().localSong, PlayMode::all);
  EXPECT_EQ(s.playModeSettings().starredSong, PlayMode::shuffle);
  EXPECT_EQ(s.sortTypeSettings(), SortTypeSettings());
  EXPECT_EQ(s.playerSettings(), PlayerSettings());
  EXPECT_TRUE(s.gestureSettings().doubleTapBarCover);
  EXPECT_EQ(s.themeSettings(), ThemeSettings());
  EXPECT_EQ(s.dataFetchSettings().suggestionSize, 20);
  EXPECT_EQ(s.lastPlaylist(), std::nullopt);
  EXPECT_TRUE(s.lyricsSettings().ignoreShortLyrics);
  EXPECT_EQ(s.configVersion(), 1);
  const QString log = logText();
  for (const char* key : {"transform_settings", "sort_type_settings", "player_settings", "theme_settings"}) {
    EXPECT_TRUE(log.contains(QStringLiteral("读取设置失败，使用默认值：") + key)) << key;
  }
  EXPECT_TRUE(log.contains("读取上次的播放队列失败"));
  // The stored texts stay as they were until a page saves the group again.
  EXPECT_EQ(storedText("transform_settings"), "{not json");
}

TEST_F(LoadSettingsTest, GroupsAreReadInTheirLoadOrder) {
  storeText("music_server", "{}");
  for (const char* key : groupKeys) {
    storeText(key, "[]");
  }
  storeText("version", "1");
  load();
  const QString log = logText();
  qsizetype previous = log.indexOf("：music_server：");
  ASSERT_NE(previous, -1);
  for (const char* key : groupKeys) {
    const qsizetype at = log.indexOf(QStringLiteral("：") + key + QStringLiteral("："));
    ASSERT_NE(at, -1) << key;
    EXPECT_GT(at, previous) << key;
    previous = at;
  }
}

TEST_F(LoadSettingsTest, DecoderErrorsAreLoggedWithoutTheStoredText) {
  storeText("custom_api", R"({"authentication": "Bearer top-secret)");
  load();
  EXPECT_FALSE(logText().contains("top-secret"));
  EXPECT_TRUE(logText().contains("读取设置失败，使用默认值：custom_api"));
}

// Numbers out of range and hostile nesting fail like any unreadable text: logged without the
// text, the group at its default, the start-up going on.
TEST_F(LoadSettingsTest, NumbersOutOfRangeAndDeepNestingTakeTheDefault) {
  storeText("player_settings", R"({"volume":1e400})");
  storeText("library_settings", R"({"apiType":0,"loginInfo":)" + QString(R"({"t":)").repeated(100'000) +
                                    "null" + QString("}").repeated(100'000) + "}");
  load();
  EXPECT_EQ(appSettings().playerSettings(), PlayerSettings());
  EXPECT_EQ(appSettings().librarySettings()->value(), LibrarySettings());
  const QString log = logText();
  EXPECT_TRUE(log.contains("读取设置失败，使用默认值：player_settings")) << log.toStdString();
  EXPECT_TRUE(log.contains("读取设置失败，使用默认值：library_settings")) << log.toStdString();
  EXPECT_FALSE(log.contains("1e400"));
}

TEST_F(LoadSettingsTest, ADeeplyNestedOldLoginRecordInTheSecureStoreIsIgnored) {
  storeText("library_settings",
            R"({"apiType":1,"mainHost":"http://127.0.0.1:4533","username":"bob",)"
            R"("lastScanTime":"2024-03-05 07:08:09","lastFetchedTime":"2024-03-05 07:08:09"})");
  putSecret("library_settings/loginInfo",
            QString(R"({"s":)").repeated(100'000) + "null" + QString("}").repeated(100'000));
  load();
  EXPECT_EQ(appSettings().librarySettings()->value().loginInfo, Json::object());
  EXPECT_TRUE(logText().contains("安全存储中的旧登录信息不是 JSON 对象，已忽略"));
  EXPECT_EQ(appSettings().serverRegistry()->currentProfile()->currentCredentials()->username, "bob");
}

// Answers every call on a later turn of the event loop, as the keychain does.
class SlowSecretStore : public MemorySecretStore {
 public:
  QCoro::Task<> store(QString key, QString secret) override {
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await MemorySecretStore::store(key, secret);
  }
  QCoro::Task<std::optional<QString>> read(QString key) override {
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return co_await MemorySecretStore::read(key);
  }
};

// While the secure store answers, nothing refers into the held settings or the installed store:
// replacing both meanwhile leaves the step under way on the store it started with, and the load
// fills the new holder.
TEST_F(LoadSettingsTest, ReplacingTheSettingsOrTheStoreDuringTheLoadIsSafe) {
  auto slow = std::make_shared<SlowSecretStore>();
  setSecretStore(slow);
  storeText("music_server", storedRegistry);
  storeText("custom_api", R"({"preferServerApi":false})");
  std::weak_ptr<SlowSecretStore> watched = slow;
  slow.reset();

  auto loading = loadSettings();
  ASSERT_FALSE(loading.isReady());
  appSettings() = AppSettings();
  auto later = std::make_shared<MemorySecretStore>();
  QCoro::waitFor(later->store("custom_api/authentication", "Bearer later"));
  setSecretStore(later);
  ASSERT_FALSE(watched.expired()) << "the registry step keeps the store it started on";
  QCoro::waitFor(std::move(loading));

  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(appSettings().serverRegistry()->currentProfile()->currentCredentials()->password, "plain-pw");
  EXPECT_EQ(appSettings().customApiSettings().authentication, "Bearer later");
  EXPECT_FALSE(appSettings().customApiSettings().preferServerApi);
}

TEST_F(LoadSettingsTest, UnreadableServerRegistryIsBackedUpBeforeAnythingSavesOverIt) {
  const QString broken = R"({"deviceId": "dev", "servers": [{"id": "x"}]})";
  storeText("music_server", broken);
  load();
  ASSERT_TRUE(appSettings().serverRegistry());
  EXPECT_EQ(appSettings().serverRegistry()->deviceId.size(), 24);
  EXPECT_EQ(storedText(serverRegistryBackupKey), broken);
  EXPECT_TRUE(logText().contains(QStringLiteral("原文已备份到：music_server_backup")));

  saveServerRegistry();
  EXPECT_NE(storedText("music_server"), broken);
  EXPECT_EQ(storedText(serverRegistryBackupKey), broken);
}

TEST_F(LoadSettingsTest, AnEarlierBackupOfAnotherTextIsKept) {
  storeText(serverRegistryBackupKey, "older");
  storeText("music_server", "not json at all");
  load();
  EXPECT_EQ(storedText(serverRegistryBackupKey), "older");
  const QString log = logText();
  const qsizetype at = log.indexOf("原文已备份到：music_server_backup_");
  ASSERT_NE(at, -1);
  const QString key = log.mid(at + QStringLiteral("原文已备份到：").size(), 34);
  EXPECT_EQ(storedText(key), "not json at all") << key.toStdString();
}

TEST_F(LoadSettingsTest, StoredRegistryIsReadAndItsPlainSecretsMoveAtOnce) {
  storeText("music_server", storedRegistry);
  load();
  const auto profile = appSettings().serverRegistry()->currentProfile();
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->id(), "p1");
  EXPECT_EQ(profile->currentCredentials()->password, "plain-pw");
  EXPECT_EQ(secret(registrySecretKey("p1", "ann", "password")), "plain-pw");
  EXPECT_FALSE(storedText("music_server")->contains("plain-pw"));
  EXPECT_FALSE(settingsFileText().contains("plain-pw"));

  appSettings() = AppSettings();
  load();
  EXPECT_EQ(appSettings().serverRegistry()->currentProfile()->currentCredentials()->password, "plain-pw");
}

TEST_F(LoadSettingsTest, CustomApiSecretsMoveIntoTheSecureStoreAndReadBackFromIt) {
  storeText("custom_api", R"({"authentication":"Bearer abc","preferServerApi":false,"translationAppKey":"k-1"})");
  load();
  EXPECT_EQ(appSettings().customApiSettings().authentication, "Bearer abc");
  EXPECT_EQ(appSettings().customApiSettings().translationAppKey, "k-1");
  EXPECT_EQ(secret("custom_api/authentication"), "Bearer abc");
  EXPECT_EQ(secret("custom_api/translationAppKey"), "k-1");
  const Json stored = *storedJson("custom_api");
  EXPECT_TRUE(stored["authentication"].is_null());
  EXPECT_TRUE(stored["translationAppKey"].is_null());
  EXPECT_EQ(stored["preferServerApi"], false);
  EXPECT_FALSE(settingsFileText().contains("Bearer"));

  appSettings() = AppSettings();
  load();
  EXPECT_EQ(appSettings().customApiSettings().authentication, "Bearer abc");
  EXPECT_EQ(appSettings().customApiSettings().translationAppKey, "k-1");
  EXPECT_FALSE(appSettings().customApiSettings().preferServerApi);
}

TEST_F(LoadSettingsTest, PlainSecretsStayInTheFileWhileNoKeychainWouldKeepThem) {
  setSecretStore(std::make_unique<MemorySecretStore>(false));
  storeText("custom_api", R"({"authentication":"Bearer abc","preferServerApi":false})");
  load();
  EXPECT_EQ(appSettings().customApiSettings().authentication, "Bearer abc");
  EXPECT_TRUE(settingsFileText().contains("Bearer abc"));
}

TEST_F(LoadSettingsTest, CustomApiSaverKeepsTheSecretsInTheSecureStoreOnly) {
  load();
  appSettings().customApiSettings().authentication = "Token xyz";
  appSettings().customApiSettings().translationAppKey = "app-key";
  saveCustomApiSettings();
  EXPECT_EQ(secret("custom_api/authentication"), "Token xyz");
  EXPECT_EQ(secret("custom_api/translationAppKey"), "app-key");
  EXPECT_FALSE(settingsFileText().contains("xyz"));
  EXPECT_FALSE(settingsFileText().contains("app-key"));

  appSettings().customApiSettings().authentication.reset();
  saveCustomApiSettings();
  EXPECT_EQ(secret("custom_api/authentication"), std::nullopt);
  EXPECT_EQ(secret("custom_api/translationAppKey"), "app-key");
}

TEST_F(LoadSettingsTest, OldLibrarySecretsMoveAndFeedTheMigration) {
  storeText("library_settings",
            R"({"apiType":1,"mainHost":"http://127.0.0.1:4533","username":"bob","password":"old-pw",)"
            R"("loginInfo":{"s":"salt","t":"subsonic-token","u":"bob"},)"
            R"("lastScanTime":"2024-03-05 07:08:09","lastFetchedTime":"2024-03-05 07:08:09"})");
  load();
  EXPECT_EQ(secret("library_settings/password"), "old-pw");
  EXPECT_TRUE(secret("library_settings/loginInfo")->contains("subsonic-token"));
  const Json stored = *storedJson("library_settings");
  EXPECT_TRUE(stored["password"].is_null());
  EXPECT_EQ(stored["loginInfo"], Json::object());
  EXPECT_EQ(stored["mainHost"], "http://127.0.0.1:4533");

  const auto profile = appSettings().serverRegistry()->currentProfile();
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->currentCredentials()->password, "old-pw");
  ASSERT_TRUE(profile->currentCredentials()->navidromeToken);
  EXPECT_EQ(profile->currentCredentials()->navidromeToken->subsonicToken, "subsonic-token");
  const QString file = settingsFileText();
  EXPECT_FALSE(file.contains("old-pw"));
  EXPECT_FALSE(file.contains("subsonic-token"));
}

TEST_F(LoadSettingsTest, OldLibrarySecretsAreReadBackWhenTheMigrationIsStillToCome) {
  storeText("library_settings",
            R"({"apiType":0,"mainHost":"http://127.0.0.1:4040","username":"bob","password":null,)"
            R"("lastScanTime":"2024-03-05 07:08:09","lastFetchedTime":"2024-03-05 07:08:09"})");
  putSecret("library_settings/password", "kept-pw");
  load();
  EXPECT_EQ(appSettings().librarySettings()->value().password, "kept-pw");
  EXPECT_EQ(appSettings().serverRegistry()->currentProfile()->currentCredentials()->password, "kept-pw");
}

}  // namespace
}  // namespace lirafon::testing
