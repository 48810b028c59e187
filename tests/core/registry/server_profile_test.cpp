#include <gtest/gtest.h>

#include <QRegularExpression>
#include <functional>

#include "core/registry/server_registry.h"
#include "registry_fixtures.h"

namespace lirafon {
namespace {

using testing::fullCredentials;

std::shared_ptr<ServerProfile> profileOf(const QString& id,
                                         std::vector<ServerCredentials> credentials,
                                         QList<HostInfo> hosts = {}) {
  ServerProfileInit init;
  init.credentials = std::move(credentials);
  init.hosts = std::move(hosts);
  init.id = id;
  return ServerProfile::create(std::move(init));
}

ServerCredentials userNamed(const QString& name) {
  ServerCredentials credentials;
  credentials.username = name;
  return credentials;
}

TEST(ServerProfile, CopyReplacesOnlyTheCurrentPasswordAndDropsTokens) {
  ServerRegistry registry("d", "Lirafon", "1", "M", "n");
  ServerProfileInit init;
  init.credentials = {fullCredentials("ann", "a"), fullCredentials("ben", "b")};
  init.credentials[0].legacyAuth = true;
  init.hosts = {HostInfo{"http://main/", true}};
  init.serverType = MusicServerType::jellyfin;
  init.directMode = true;
  init.username = "ben";
  init.id = "original";
  init.plexSections = QList<PlexSection>{};
  init.selectedPlexSectionKey = "1";
  init.info = MusicServerInfo{};
  registry.addServer(ServerProfile::create(std::move(init)));
  const auto original = registry.server("original");

  const auto copy = original->copy("new-password");

  EXPECT_EQ(copy->serverType, MusicServerType::jellyfin);
  EXPECT_TRUE(copy->directMode);
  EXPECT_EQ(copy->username, "ben");
  EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9]{12}_ann$").match(copy->id()).hasMatch());
  EXPECT_FALSE(copy->plexSections.has_value());
  EXPECT_FALSE(copy->selectedPlexSectionKey.has_value());
  EXPECT_FALSE(copy->info.has_value());
  const ServerCredentials& ann = *copy->credentialsOf("ann");
  const ServerCredentials& ben = *copy->credentialsOf("ben");
  EXPECT_EQ(ann.password, "password-a");
  EXPECT_EQ(ben.password, "new-password");
  for (const ServerCredentials* copied : {&ann, &ben}) {
    EXPECT_FALSE(copied->token || copied->cookies || copied->userId || copied->navidromeToken ||
                 copied->audioStationToken || copied->legacyAuth);
    EXPECT_EQ(copied->profile(), copy.get());
  }
  EXPECT_EQ(ann.qcId, "qc-a");
  EXPECT_EQ(ben.otpCode, "otp-b");
  EXPECT_EQ(original->credentialsOf("ben")->password, "password-b");
  EXPECT_EQ(original->credentialsOf("ben")->token, "token-b");

  EXPECT_EQ(copy->registry(), &registry);
  EXPECT_EQ(registry.servers().size(), 1u);
  // The host list is shared, so an address found while checking the copy reaches the original.
  copy->addHostsIfAbsent({HostInfo{"http://found/", false}});
  EXPECT_EQ(original->hosts().size(), 2);
}

TEST(ServerProfile, AddHostsIfAbsentComparesUrlsOnly) {
  const auto profile = profileOf("p", {userNamed("u")}, {HostInfo{"http://a/", true}});

  profile->addHostsIfAbsent({HostInfo{"http://a/", false}, HostInfo{"http://b/", false},
                             HostInfo{"http://c/", true}, HostInfo{"http://b/", true}});

  EXPECT_EQ(profile->hosts(), (QList<HostInfo>{{"http://a/"}, {"http://b/"}, {"http://c/"}}));
  EXPECT_TRUE(profile->hosts()[0].canModify);
  EXPECT_FALSE(profile->hosts()[1].canModify);
}

TEST(ServerProfile, SelectedPlexSectionNeedsAMatchingKey) {
  const auto profile = profileOf("p", {userNamed("u")});
  const PlexSection music{"7", "artist", "Music", false, QDateTime::fromMSecsSinceEpoch(0)};

  profile->selectedPlexSectionKey = "7";
  EXPECT_FALSE(profile->selectedPlexSection());
  profile->plexSections = QList<PlexSection>{};
  EXPECT_FALSE(profile->selectedPlexSection());
  profile->plexSections = QList<PlexSection>{music};
  ASSERT_TRUE(profile->selectedPlexSection());
  EXPECT_EQ(profile->selectedPlexSection()->title, "Music");
  profile->selectedPlexSectionKey = "8";
  EXPECT_FALSE(profile->selectedPlexSection());
  profile->selectedPlexSectionKey.reset();
  EXPECT_FALSE(profile->selectedPlexSection());
}

TEST(ServerProfile, CurrentCredentialsFollowTheSelectedUser) {
  const auto profile = profileOf("p", {userNamed("ann"), userNamed("ben")});
  EXPECT_EQ(profile->currentCredentials()->username, "ann");
  profile->username = "ben";
  EXPECT_EQ(profile->currentCredentials()->username, "ben");
  profile->username = "nobody";
  EXPECT_EQ(profile->currentCredentials(), nullptr);
}

TEST(ServerProfile, BuildingWithoutCredentialsNeedsIdAndUsername) {
  EXPECT_THROW(ServerProfile::create({}), std::invalid_argument);
  ServerProfileInit named;
  named.id = "p";
  named.username = "u";
  EXPECT_EQ(ServerProfile::create(std::move(named))->currentCredentials(), nullptr);
}

TEST(ServerProfile, BelongsToOneRegistryOnly) {
  ServerRegistry first("d", "Lirafon", "1", "M", "n");
  ServerRegistry second("d", "Lirafon", "1", "M", "n");
  const auto profile = profileOf("p", {userNamed("u")});
  first.addServer(profile);

  EXPECT_THROW(profile->tieToRegistry(second), std::logic_error);
  second.addServer(profile);  // the earlier tie stays, without an error
  EXPECT_EQ(profile->registry(), &first);
}

TEST(ServerRegistry, AddServerMakesCurrentOnlyWhenAskedOrNoneIsCurrent) {
  ServerRegistry registry("d", "Lirafon", "1", "M", "n");
  int changes = 0;
  registry.onChanged = [&] { ++changes; };

  registry.addServer(profileOf("a", {userNamed("u")}));
  EXPECT_EQ(registry.currentServerId, "a");
  registry.addServer(profileOf("b", {userNamed("u")}));
  EXPECT_EQ(registry.currentServerId, "a");
  registry.addServer(profileOf("c", {userNamed("u")}), true);
  EXPECT_EQ(registry.currentServerId, "c");
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(registry.currentProfile()->id(), "c");
}

TEST(ServerRegistry, AddServerReplacesAProfileOfTheSameIdInPlace) {
  ServerRegistry registry("d", "Lirafon", "1", "M", "n");
  registry.addServer(profileOf("a", {userNamed("u")}));
  registry.addServer(profileOf("b", {userNamed("u")}));
  const auto replacement = profileOf("a", {userNamed("other")});

  registry.addServer(replacement);

  ASSERT_EQ(registry.servers().size(), 2u);
  EXPECT_EQ(registry.servers()[0], replacement);
  EXPECT_EQ(registry.servers()[1]->id(), "b");
}

TEST(ServerRegistry, AStaleCurrentIdCountsAsNoCurrentServer) {
  ServerRegistry registry("d", "Lirafon", "1", "M", "n");
  registry.currentServerId = "gone";
  EXPECT_EQ(registry.currentProfile(), nullptr);
  registry.addServer(profileOf("a", {userNamed("u")}));
  EXPECT_EQ(registry.currentServerId, "a");
}

TEST(ServerRegistry, HooksRunOnlyWhenSet) {
  ServerRegistry registry("d", "Lirafon", "1", "M", "n");
  registry.notifyChanged();
  registry.notifyHostSwitched({true});
  std::optional<bool> mainHost;
  registry.onHostSwitched = [&](const HostSwitchedEvent& event) { mainHost = event.isMainHost; };
  registry.notifyHostSwitched({false});
  EXPECT_EQ(mainHost, false);
}

TEST(ServerRegistry, FirstStartBuildsTheClientIdentity) {
  const auto registry =
      ServerRegistry::createNew(ClientDeviceInfo{"MacBookPro", "18,3", "yueguang-mac"}, "2.0.1");
  EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9]{24}$").match(registry->deviceId).hasMatch());
  EXPECT_EQ(registry->clientName, "Lirafon");
  EXPECT_EQ(registry->clientVersion, "2.0.1");
  EXPECT_EQ(registry->device, "MacBookPro");
  EXPECT_EQ(registry->deviceName, "yueguang-mac");
  EXPECT_EQ(registry->osVersion, "18,3");
  EXPECT_TRUE(registry->servers().empty());
  EXPECT_FALSE(registry->currentServerId);
}

TEST(HostInfo, EqualityAndHashFollowTheUrlOnly) {
  const HostInfo editable{"http://h/", true};
  const HostInfo found{"http://h/", false};
  EXPECT_EQ(editable, found);
  EXPECT_EQ(qHash(editable), qHash(found));
  EXPECT_EQ(std::hash<HostInfo>()(editable), std::hash<HostInfo>()(found));
  EXPECT_NE(editable, (HostInfo{"http://other/", true}));
}

TEST(HostInfo, PrintsItsFields) {
  EXPECT_EQ((HostInfo{"http://h/", false}).toString(),
            "HostInfo{url: http://h/, canModify: false}");
}

}  // namespace
}  // namespace lirafon
