#include "app/notifiers/server_setup_notifier.h"
#include "core/event_bus.h"
#include "core/records/play_queue.h"
#include "core/registry/registry_secrets.h"
#include "library/library_sync_service.h"
#include "servers/music_service.h"
#include "settings_fixture.h"
#include "ui/login/login_changed_event.h"
#include "ui/settings/account_actions.h"

namespace lirafon {
namespace {

class LogoutTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    profile = addServer({}, MusicServerType::navidrome);
    ServerCredentials& alice = *profile->currentCredentials();
    alice.token = QStringLiteral("jellyfin-style-token");
    alice.cookies = QStringLiteral("session=cookie-value");
    alice.navidromeToken = NavidromeToken{.id = "1", .name = "Alice", .subsonicSalt = "salt",
                                          .subsonicToken = "subsonic-token-value", .token = "jwt-token-value",
                                          .username = "alice"};
    registry->notifyChanged();
    testing::settle();
    appSettings().lastPlaylist() = PlayQueue({}, std::nullopt, {}, QStringLiteral("all_music"), PlayMode::all);
    preferencesStore().setText("last_playlist", R"({"songs":[]})");
    appEventBus().subscribe<LoginChangedEvent>(&listener, [this](const LoginChangedEvent& event) { logins << event.loggedIn; });
  }

  QString secretKey(const char* member) const { return registrySecretKey(profile->id(), "alice", member); }

  AccountServices services() {
    return {&ServerManager::instance(), sync, [this]() -> QCoro::Task<void> {
              queueKeptWhilePausing = appSettings().lastPlaylist().has_value();
              ++pauses;
              co_return;
            }};
  }

  std::shared_ptr<ServerProfile> profile;
  std::shared_ptr<LibrarySyncService> sync = std::make_shared<LibrarySyncService>();
  ServerSetupNotifier setUp;
  QObject listener;
  QList<bool> logins;
  int pauses = 0;
  bool queueKeptWhilePausing = false;
};

TEST_F(LogoutTest, PausesForgetsTheQueueStopsTheSyncAndShowsTheLoginPage) {
  setUp.setValue(false);
  const std::shared_ptr<MusicService> before = service();

  testing::run(logout(services(), setUp));
  testing::settle();

  EXPECT_EQ(pauses, 1);
  EXPECT_TRUE(queueKeptWhilePausing) << "the queue is forgotten once the player has paused";
  EXPECT_FALSE(appSettings().lastPlaylist().has_value());
  EXPECT_FALSE(preferencesStore().text("last_playlist").has_value());
  EXPECT_TRUE(sync->cancelRequested());
  EXPECT_EQ(logins, QList<bool>{false});
  EXPECT_TRUE(setUp.value());
  EXPECT_EQ(registry->currentProfile(), profile) << "the server stays stored";
  EXPECT_NE(service(), before) << "the old session's service is dropped";
  EXPECT_FALSE(service()->connected());
}

TEST_F(LogoutTest, RemovesTheSessionSecretsFromTheSecureStoreAndKeepsThePassword) {
  ASSERT_EQ(storedSecret(secretKey("navidromeToken.token")), "jwt-token-value");
  ASSERT_EQ(storedSecret(secretKey("cookies")), "session=cookie-value");

  testing::run(logout(services(), setUp));
  testing::settle();

  for (const char* member : {"token", "cookies", "navidromeToken.token", "navidromeToken.subsonicToken"}) {
    EXPECT_EQ(storedSecret(secretKey(member)), std::nullopt) << member;
  }
  EXPECT_EQ(storedSecret(secretKey("password")), "pw");
  const QString settingsFile = storedText("music_server");
  for (const char* secret : {"jwt-token-value", "subsonic-token-value", "cookie-value", "jellyfin-style-token", "\"pw\""}) {
    EXPECT_FALSE(settingsFile.contains(secret)) << secret;
  }
  EXPECT_EQ(profile->currentCredentials()->password, "pw");
}

TEST_F(LogoutTest, WithoutAPlayerOrAServerTheOtherStepsStillRun) {
  registry->currentServerId.reset();
  AccountServices bare{&ServerManager::instance(), sync, {}};

  testing::run(logout(bare, setUp));
  testing::settle();

  EXPECT_FALSE(appSettings().lastPlaylist().has_value());
  EXPECT_EQ(logins, QList<bool>{false});
  EXPECT_TRUE(setUp.value());
}

// The saved password against a Subsonic server whose account password is "pw".
class PasswordTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    openDatabase();
    ServerProfileInit init;
    for (const char* user : {"bob", "alice"}) {
      ServerCredentials credentials;
      credentials.username = user;
      credentials.password = "old";
      init.credentials.push_back(credentials);
    }
    init.hosts = {HostInfo{server.baseUrl(), true}};
    init.username = "alice";
    profile = ServerProfile::create(std::move(init));
    registry->addServer(profile, true);
    registrySaves = 0;
  }

  std::optional<QString> check(const QString& password) {
    return testing::run(checkNewPassword(ServerManager::instance(), password));
  }

  std::shared_ptr<ServerProfile> profile;
};

TEST_F(PasswordTest, AWrongPasswordIsRefusedAndChangesNothingStored) {
  const QString stored = storedText("music_server");
  const std::shared_ptr<MusicService> live = service();

  EXPECT_EQ(check("nope"), "Wrong password");
  testing::settle();

  EXPECT_EQ(profile->currentCredentials()->password, "old");
  EXPECT_EQ(registrySaves, 0);
  EXPECT_EQ(storedText("music_server"), stored);
  EXPECT_EQ(service(), live);
  EXPECT_FALSE(server.authProblems().isEmpty()) << "the try reached the server with the new password";
}

TEST_F(PasswordTest, ARightPasswordIsTriedOnACopyAndThenSavedForTheSelectedUserOnly) {
  auto sync = std::make_shared<LibrarySyncService>();

  EXPECT_EQ(check("pw"), std::nullopt);
  EXPECT_EQ(profile->currentCredentials()->password, "old") << "the try changes nothing";
  applyNewPassword({&ServerManager::instance(), sync, {}}, "pw");

  EXPECT_EQ(profile->credentialsOf("alice")->password, "pw");
  EXPECT_EQ(profile->credentialsOf("bob")->password, "old");
  EXPECT_EQ(registrySaves, 1);
  EXPECT_TRUE(sync->isSyncRunning()) << "a forced sync starts";
  EXPECT_TRUE(testing::processUntil([&] { return !sync->isSyncRunning(); }));
  testing::settle();
  EXPECT_EQ(storedSecret(registrySecretKey(profile->id(), "alice", "password")), "pw");
}

TEST_F(PasswordTest, WithoutACurrentServerEveryPasswordIsWrong) {
  registry->currentServerId.reset();
  EXPECT_EQ(check("pw"), "Wrong password");
  EXPECT_EQ(server.requests().size(), 0);
}

}  // namespace
}  // namespace lirafon
