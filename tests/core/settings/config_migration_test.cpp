#include <gtest/gtest.h>

#include <stdexcept>

#include "core/preferences_store.h"
#include "core/registry/server_registry.h"
#include "core/settings/app_settings.h"
#include "core/settings/config_migration.h"
#include "core/settings/library_settings_notifier.h"
#include "core/settings_store.h"
#include "settings_fixture.h"

namespace lirafon::testing {
namespace {

class ConfigMigrationTest : public SettingsTest {
 protected:
  // The old layout's library group with the given members over the required ones.
  void storeOldLibrary(const char* members) {
    Json library = parsedJson(members);
    library["lastScanTime"] = "2024-03-05 07:08:09";
    library["lastFetchedTime"] = "2024-03-05 07:08:09";
    storeJson("library_settings", library);
  }

  std::shared_ptr<ServerProfile> onlyProfile() {
    const auto& servers = appSettings().serverRegistry()->servers();
    EXPECT_EQ(servers.size(), 1u);
    return servers.empty() ? nullptr : servers.front();
  }

  ServerCredentials& credentials() { return *onlyProfile()->currentCredentials(); }
};

TEST_F(ConfigMigrationTest, MainAndBackupHostsBecomeOneProfile) {
  storeOldLibrary(R"({"apiType":2,"mainHost":"http://127.0.0.1:8096","bakHost":"http://127.0.0.1:8097",)"
                  R"("username":"ann","password":"pw","synoConnectId":"qc",)"
                  R"("loginInfo":{"Token":"jf-token","UserId":"u-1"}})");
  load();
  const auto profile = onlyProfile();
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->serverType, MusicServerType::jellyfin);
  ASSERT_EQ(profile->hosts().size(), 2);
  EXPECT_EQ(profile->hosts()[0].url, "http://127.0.0.1:8096");
  EXPECT_EQ(profile->hosts()[1].url, "http://127.0.0.1:8097");
  EXPECT_FALSE(profile->hosts()[0].canModify);
  EXPECT_FALSE(profile->hosts()[1].canModify);
  EXPECT_EQ(profile->username, "ann");
  EXPECT_TRUE(profile->id().endsWith("_ann"));
  EXPECT_FALSE(profile->directMode);
  EXPECT_EQ(appSettings().serverRegistry()->currentServerId, profile->id());
  EXPECT_EQ(credentials().password, "pw");
  EXPECT_EQ(credentials().qcId, "qc");
  EXPECT_EQ(credentials().token, "jf-token");
  EXPECT_EQ(credentials().userId, "u-1");
  EXPECT_FALSE(credentials().legacyAuth);

  EXPECT_EQ(configVersion(), 1);
  const Json stored = *storedJson("music_server");
  EXPECT_EQ(stored["servers"].size(), 1u);
  EXPECT_FALSE(settingsFileText().contains("jf-token"));
  EXPECT_TRUE(logText().contains("保存音乐服务器配置"));
  // The library group keeps its old server fields.
  EXPECT_EQ(storedJson("library_settings").value()["mainHost"], "http://127.0.0.1:8096");
}

TEST_F(ConfigMigrationTest, BlankBackupHostIsLeftOut) {
  storeOldLibrary(R"({"apiType":0,"mainHost":"http://127.0.0.1:4040","bakHost":"  ","username":"ann"})");
  load();
  ASSERT_EQ(onlyProfile()->hosts().size(), 1);
  EXPECT_EQ(onlyProfile()->hosts()[0].url, "http://127.0.0.1:4040");
}

TEST_F(ConfigMigrationTest, MissingUserNameAndPasswordBecomeEmptyTexts) {
  storeOldLibrary(R"({"apiType":0,"mainHost":"http://127.0.0.1:4040"})");
  load();
  EXPECT_EQ(credentials().username, "");
  EXPECT_EQ(credentials().password, "");
  EXPECT_EQ(onlyProfile()->username, "");
}

TEST_F(ConfigMigrationTest, SubsonicAndPlexLoginRecordsAreIgnored) {
  for (const char* kind : {"0", "5"}) {
    SCOPED_TRACE(kind);
    appSettings() = AppSettings();
    preferencesStore().remove("version");
    preferencesStore().remove("music_server");
    storeOldLibrary((std::string(R"({"mainHost":"http://127.0.0.1:32400","username":"ann","apiType":)") + kind +
                     R"(,"loginInfo":{"Token":"t","UserId":"u","cookies":"c","s":"s","t":"t","u":"u"}})")
                        .c_str());
    load();
    const ServerCredentials& c = credentials();
    EXPECT_EQ(c.token, std::nullopt);
    EXPECT_EQ(c.userId, std::nullopt);
    EXPECT_EQ(c.cookies, std::nullopt);
    EXPECT_FALSE(c.navidromeToken);
    EXPECT_FALSE(c.audioStationToken);
  }
}

TEST_F(ConfigMigrationTest, AudioStationAndNavidromeLoginRecordsAreTakenOver) {
  storeOldLibrary(R"({"apiType":4,"mainHost":"http://127.0.0.1:5000","username":"ann",)"
                  R"("loginInfo":{"cookies":"id=abc","deviceId":"did-1"}})");
  load();
  EXPECT_EQ(credentials().cookies, "id=abc");
  ASSERT_TRUE(credentials().audioStationToken);
  EXPECT_EQ(credentials().audioStationToken->sid, "");
  EXPECT_EQ(credentials().audioStationToken->did, "did-1");

  appSettings() = AppSettings();
  preferencesStore().remove("version");
  preferencesStore().remove("music_server");
  storeOldLibrary(R"({"apiType":1,"mainHost":"http://127.0.0.1:4533","username":"ann",)"
                  R"("loginInfo":{"s":"salt","t":"tok","u":"ann"}})");
  load();
  ASSERT_TRUE(credentials().navidromeToken);
  const NavidromeToken& token = *credentials().navidromeToken;
  EXPECT_EQ(token.subsonicSalt, "salt");
  EXPECT_EQ(token.subsonicToken, "tok");
  EXPECT_EQ(token.username, "ann");
  EXPECT_FALSE(token.isAdmin);
  EXPECT_EQ(token.id, "");
  EXPECT_EQ(token.name, "");
  EXPECT_EQ(token.token, "");
}

// A value of the wrong type in the old login record costs that value only, never the server.
TEST_F(ConfigMigrationTest, WrongTypesInTheOldLoginRecordCountAsAbsent) {
  struct Case {
    const char* library;
    std::function<void(const ServerCredentials&)> check;
  };
  const std::vector<Case> cases = {
      {R"({"apiType":1,"loginInfo":{"s":5,"t":"tok","u":"ann"}})",
       [](const ServerCredentials& c) { EXPECT_FALSE(c.navidromeToken); }},
      {R"({"apiType":1,"loginInfo":{"t":"tok","u":"ann"}})",
       [](const ServerCredentials& c) { EXPECT_FALSE(c.navidromeToken); }},
      {R"({"apiType":3,"loginInfo":{"Token":1,"UserId":"u-1"}})",
       [](const ServerCredentials& c) {
         EXPECT_EQ(c.token, std::nullopt);
         EXPECT_EQ(c.userId, "u-1");
       }},
      {R"({"apiType":4,"loginInfo":{"cookies":["a"],"deviceId":{}}})",
       [](const ServerCredentials& c) {
         EXPECT_EQ(c.cookies, std::nullopt);
         ASSERT_TRUE(c.audioStationToken);
         EXPECT_EQ(c.audioStationToken->did, std::nullopt);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    appSettings() = AppSettings();
    preferencesStore().remove("version");
    preferencesStore().remove("music_server");
    Json library = parsedJson(c.library);
    library["mainHost"] = "http://127.0.0.1:1";
    library["username"] = "ann";
    library["password"] = "pw";
    storeOldLibrary(library.dump().c_str());
    load();
    ASSERT_TRUE(onlyProfile());
    EXPECT_EQ(credentials().password, "pw");
    c.check(credentials());
    EXPECT_EQ(configVersion(), 1);
  }
}

TEST_F(ConfigMigrationTest, TheCurrentServerStaysCurrent) {
  storeText("music_server", R"({"deviceId":"d","clientName":"Lirafon","clientVersion":"1","device":"x",)"
                            R"("deviceName":"y","servers":[{"id":"mine","serverType":0,"hosts":["http://127.0.0.1:2"],)"
                            R"("credentials":[{"username":"me"}],"username":"me"}]})");
  storeOldLibrary(R"({"apiType":0,"mainHost":"http://127.0.0.1:4040","username":"ann"})");
  load();
  const auto& servers = appSettings().serverRegistry()->servers();
  ASSERT_EQ(servers.size(), 2u);
  EXPECT_EQ(appSettings().serverRegistry()->currentServerId, "mine");
  EXPECT_EQ(storedJson("music_server").value()["servers"].size(), 2u);
}

TEST_F(ConfigMigrationTest, StoredVersionOneMigratesNothing) {
  storeText("version", "1");
  storeOldLibrary(R"({"apiType":0,"mainHost":"http://127.0.0.1:4040"})");
  load();
  EXPECT_TRUE(appSettings().serverRegistry()->servers().empty());
  EXPECT_FALSE(storedText("music_server"));
  EXPECT_FALSE(logText().contains("升级配置文件版本"));
}

TEST_F(ConfigMigrationTest, NoOldServerStoresOnlyTheVersion) {
  storeOldLibrary(R"({"apiType":0,"mainHost":" "})");
  load();
  EXPECT_TRUE(appSettings().serverRegistry()->servers().empty());
  EXPECT_FALSE(storedText("music_server"));
  EXPECT_EQ(configVersion(), 1);
}

// The version moves to 1 only once the old server is safely in the registry.
TEST_F(ConfigMigrationTest, AFailedMigrationLeavesTheVersionForTheNextStart) {
  storeOldLibrary(R"({"apiType":0,"mainHost":"http://127.0.0.1:4040","username":"ann"})");
  storeText("version", "1");
  load();
  AppSettings& s = appSettings();
  s.configVersion() = 0;
  preferencesStore().remove("version");
  s.serverRegistry()->onChanged = [] { throw std::runtime_error("registry change failed"); };
  EXPECT_THROW(migrateConfig(), std::runtime_error);
  EXPECT_EQ(s.configVersion(), 0);
  EXPECT_EQ(configVersion(), 0);
}

TEST_F(ConfigMigrationTest, UnreadableLibraryGroupPostponesTheMigration) {
  storeText("library_settings", R"({"apiType":1,"mainHost":"http://127.0.0.1:4533"})");
  load();
  EXPECT_EQ(appSettings().configVersion(), 0);
  EXPECT_EQ(configVersion(), 0);
  EXPECT_FALSE(storedText("version"));
  EXPECT_TRUE(logText().contains("暂不升级配置文件"));
}

}  // namespace
}  // namespace lirafon::testing
