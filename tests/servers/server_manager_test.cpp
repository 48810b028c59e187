#include <gtest/gtest.h>

#include "servers/navidrome/navidrome_interceptor.h"
#include "servers/request_log_interceptor.h"
#include "servers/server_connection_monitor.h"
#include "servers/server_manager.h"
#include "servers/subsonic/subsonic_interceptor.h"
#include "servers/token_refresh_interceptor.h"
#include "scripted_service.h"
#include "server_fixture.h"

namespace lirafon {
namespace {

using testing::ScriptedService;

TEST(ServerManagerTest, WithoutRegistryThereIsNoCurrentServer) {
  ServerManager manager;

  EXPECT_EQ(manager.currentServerClient(), nullptr);
  EXPECT_EQ(manager.currentServerType(), MusicServerType::subsonic);
  EXPECT_FALSE(manager.mediaRequestHeaders().has_value());
}

TEST(ServerManagerTest, TheServerClientChainStartsWithTheTokenRefreshAndEndsWithTheConsoleLog) {
  ServerManager manager;
  const auto& chain = manager.httpClient().interceptors();

  ASSERT_GE(chain.size(), 4u);
  EXPECT_TRUE(dynamic_cast<TokenRefreshInterceptor*>(chain.front().get()));
  EXPECT_TRUE(dynamic_cast<NavidromeInterceptor*>(chain[1].get()));
  EXPECT_TRUE(dynamic_cast<SubsonicInterceptor*>(chain[2].get()));
  EXPECT_TRUE(dynamic_cast<ConsoleErrorLogInterceptor*>(chain.back().get()));
  EXPECT_EQ(manager.httpClient().connectTimeout(), std::chrono::seconds(3));
}

TEST(ServerManagerTest, TheFactoryGivesTheSameServiceTwiceAndAReplacedProfileANewOne) {
  auto registry = testing::makeRegistry();
  auto profile = testing::addProfile(*registry, MusicServerType::subsonic, {"http://h/"});
  ServerManager manager;
  HttpClient other;

  const auto first = manager.serviceFor(profile);
  const auto second = manager.serviceFor(profile, &other);
  ServerProfileInit sameId;
  sameId.id = profile->id();
  sameId.serverType = MusicServerType::jellyfin;
  sameId.credentials.push_back(testing::credentials("alice", "pw"));
  auto replacement = ServerProfile::create(std::move(sameId));
  registry->addServer(replacement);
  const auto forReplacement = manager.serviceFor(replacement);

  EXPECT_EQ(first, second);
  EXPECT_EQ(&second->httpClient(), &manager.httpClient());
  EXPECT_EQ(first->serverType(), MusicServerType::subsonic);
  EXPECT_EQ(first->currentHostIndex(), 0);
  EXPECT_FALSE(first->connected());
  EXPECT_NE(forReplacement, first);
  EXPECT_EQ(forReplacement->serverType(), MusicServerType::jellyfin);
}

TEST(ServerManagerTest, AttachingTwiceLeavesOneKeepAliveTimerAndCurrentServiceFollowsTheRegistry) {
  auto registry = testing::makeRegistry();
  testing::addProfile(*registry, MusicServerType::subsonic, {"http://a/"});
  auto current = testing::addProfile(*registry, MusicServerType::emby, {"http://b/"});
  ServerManager manager;

  manager.attachRegistry(*registry);
  manager.attachRegistry(*registry);

  EXPECT_TRUE(manager.keepAliveTimer().isActive());
  EXPECT_EQ(manager.keepAliveTimer().interval(), 60000);
  EXPECT_EQ(manager.findChildren<QTimer*>().size(), 0);  // the one timer is a member
  EXPECT_EQ(manager.currentService()->profile(), current);
  EXPECT_EQ(manager.currentServerType(), MusicServerType::emby);
}

TEST(ServerManagerTest, KeepAlivePingsOnlyConnectedServicesThatAreNotSubsonic) {
  auto registry = testing::makeRegistry();
  ServerManager manager;
  QList<std::shared_ptr<ScriptedService>> made;
  manager.setServiceFactory([&](std::shared_ptr<ServerProfile> profile, HttpClient& client) {
    made.append(std::make_shared<ScriptedService>(profile->serverType, profile, client));
    return made.last();
  });
  testing::addProfile(*registry, MusicServerType::subsonic, {"http://a/"});
  testing::addProfile(*registry, MusicServerType::navidrome, {"http://b/"});
  testing::addProfile(*registry, MusicServerType::jellyfin, {"http://c/"});
  manager.attachRegistry(*registry);
  made[0]->setConnected(true);
  made[1]->setConnected(true);

  manager.runKeepAlivePass();

  EXPECT_EQ(made[0]->pings, 0);
  EXPECT_EQ(made[1]->pings, 1);
  EXPECT_EQ(made[2]->pings, 0);
}

TEST(ServerManagerTest, MediaHeadersArePlexNoneSubsonicEmptyOthersTheirAuthentication) {
  auto registry = testing::makeRegistry();
  ServerCredentials plexUser = testing::credentials("bob", "x");
  plexUser.token = "plex-token";
  ServerCredentials jellyfinUser = testing::credentials("bob", "x");
  jellyfinUser.token = "jf";
  ServerManager manager;
  const auto plex = manager.serviceFor(testing::addProfile(*registry, MusicServerType::plex, {"http://p/"}, plexUser));
  const auto subsonic = manager.serviceFor(testing::addProfile(*registry, MusicServerType::subsonic, {"http://s/"}));
  const auto jellyfin =
      manager.serviceFor(testing::addProfile(*registry, MusicServerType::jellyfin, {"http://j/"}, jellyfinUser));

  EXPECT_FALSE(ServerManager::mediaRequestHeaders(*plex).has_value());
  ASSERT_TRUE(ServerManager::mediaRequestHeaders(*subsonic).has_value());
  EXPECT_TRUE(ServerManager::mediaRequestHeaders(*subsonic)->isEmpty());
  EXPECT_TRUE(ServerManager::mediaRequestHeaders(*jellyfin)->value("authorization")->endsWith("Token=\"jf\""));
}

TEST(ServerManagerTest, BuildRequestExtrasNamesTheKindAndCarriesTheRefresh) {
  auto registry = testing::makeRegistry();
  ServerManager manager;
  const auto service = manager.serviceFor(testing::addProfile(*registry, MusicServerType::audioStation, {"http://a/"}));

  const RequestExtras extras = ServerManager::buildRequestExtras(*service);

  EXPECT_EQ(extras.type, "audioStation");
  EXPECT_TRUE(static_cast<bool>(extras.tokenRefresh));
}

TEST(ServerManagerTest, ANewProfileIsTiedToTheAttachedRegistryOnce) {
  auto registry = testing::makeRegistry();
  ServerManager manager;
  manager.attachRegistry(*registry);
  auto profile = testing::makeProfile(MusicServerType::subsonic, {"http://h/"});

  const auto service = manager.serviceForNewProfile(profile);

  EXPECT_EQ(profile->registry(), registry.get());
  EXPECT_TRUE(service);
  EXPECT_THROW(manager.serviceForNewProfile(profile), std::logic_error);
}

TEST(ConnectivityTest, PicksThePreferredTypeAndChecksAtOnceOnMobile) {
  EXPECT_EQ(preferredNetworkType({NetworkType::wifi, NetworkType::ethernet}), NetworkType::ethernet);
  EXPECT_EQ(preferredNetworkType({}), NetworkType::none);
  EXPECT_EQ(preferredNetworkType({NetworkType::other, NetworkType::vpn}), NetworkType::vpn);

  auto registry = testing::makeRegistry();
  std::shared_ptr<ScriptedService> service;
  ServerManager& manager = ServerManager::instance();
  manager.setServiceFactory([&](std::shared_ptr<ServerProfile> profile, HttpClient& client) {
    service = std::make_shared<ScriptedService>(profile->serverType, profile, client);
    return service;
  });
  testing::addProfile(*registry, MusicServerType::navidrome, {"http://n/"});
  manager.attachRegistry(*registry);
  auto& monitor = ServerConnectionMonitor::instance();
  monitor.clock = [] { return QDateTime::currentDateTime(); };
  QCoro::waitFor(monitor.checkConnection(true));

  manager.onConnectivityChanged({NetworkType::mobile});
  manager.onConnectivityChanged({NetworkType::wifi});

  EXPECT_EQ(service->pings, 2);
  EXPECT_EQ(currentNetworkType(), NetworkType::wifi);
  EXPECT_TRUE(isOnline());
  manager.onConnectivityChanged({});
  EXPECT_FALSE(isOnline());
  manager.setServiceFactory({});
}

}  // namespace
}  // namespace lirafon
