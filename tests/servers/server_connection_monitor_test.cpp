#include <QTimer>

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include "servers/local_network_address.h"
#include "servers/network_type.h"
#include "servers/server_connection_monitor.h"
#include "servers/server_manager.h"
#include "scripted_service.h"
#include "server_fixture.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedService;

struct MonitorTest : ::testing::Test {
  std::unique_ptr<ServerRegistry> registry = testing::makeRegistry();
  ServerManager manager;
  ServerConnectionMonitor monitor{manager};
  std::shared_ptr<ScriptedService> service;
  QDateTime now = QDateTime::currentDateTime();
  QList<bool> activity;
  int scanRefreshes = 0;

  void SetUp() override {
    manager.setServiceFactory([this](std::shared_ptr<ServerProfile> profile, HttpClient& client) {
      service = std::make_shared<ScriptedService>(MusicServerType::navidrome, profile, client);
      return service;
    });
    testing::addProfile(*registry, MusicServerType::navidrome, {"http://127.0.0.1:1/"});
    manager.attachRegistry(*registry);
    monitor.clock = [this] { return now; };
    monitor.onCheckActive = [this](bool active) { activity.append(active); };
    monitor.refreshScanStatus = [this]() -> QCoro::Task<void> {
      ++scanRefreshes;
      co_return;
    };
  }
};

TEST_F(MonitorTest, ChecksAtMostOnceIn720SecondsUnlessForced) {
  QCoro::waitFor(monitor.checkConnection());
  now = now.addSecs(719);
  QCoro::waitFor(monitor.checkConnection());
  EXPECT_EQ(service->pings, 1);
  QCoro::waitFor(monitor.checkConnection(true));
  EXPECT_EQ(service->pings, 2);
  now = now.addSecs(720);
  QCoro::waitFor(monitor.checkConnection());

  EXPECT_EQ(service->pings, 3);
  EXPECT_EQ(scanRefreshes, 3);
  EXPECT_EQ(activity, (QList<bool>{true, false, true, false, true, false}));
  EXPECT_EQ(monitor.lastCheckTime(), now);
}

TEST_F(MonitorTest, ACheckWhileOneRunsIsSkippedEvenWhenForced) {
  service->onPing = []() -> QCoro::Task<bool> {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(100ms);
    co_await timer;
    co_return true;
  };

  auto running = monitor.checkConnection();
  EXPECT_TRUE(monitor.isConnecting());
  QCoro::waitFor(monitor.checkConnection(true));
  QCoro::waitFor(running);

  EXPECT_EQ(service->pings, 1);
  EXPECT_FALSE(monitor.isConnecting());
}

TEST_F(MonitorTest, AFalseOrFailingPingRefreshesNothingAndThrowsNothing) {
  service->onPing = []() -> QCoro::Task<bool> { co_return false; };
  QCoro::waitFor(monitor.checkConnection());
  service->onPing = []() -> QCoro::Task<bool> {
    throw std::runtime_error("unreachable");
    co_return true;
  };
  const auto failing = testing::outcomeOf(monitor.checkConnection(true));

  EXPECT_FALSE(failing.failed());
  EXPECT_EQ(scanRefreshes, 0);
  EXPECT_FALSE(monitor.isConnecting());
  EXPECT_EQ(activity.last(), false);
}

TEST_F(MonitorTest, ACheckEndedByAnyExceptionLetsTheNextOneRun) {
  service->onPing = []() -> QCoro::Task<bool> {
    throw 42;
    co_return true;
  };
  const auto odd = testing::outcomeOf(monitor.checkConnection());
  service->onPing = nullptr;
  QCoro::waitFor(monitor.checkConnection(true));

  EXPECT_TRUE(odd.failed());
  EXPECT_EQ(service->pings, 2);
  EXPECT_FALSE(monitor.isConnecting());
  EXPECT_EQ(activity, (QList<bool>{true, false, true, false}));
}

TEST(MonitorWithoutServerTest, DoesNothingWithoutACurrentService) {
  ServerManager manager;
  ServerConnectionMonitor monitor{manager};
  int active = 0;
  monitor.onCheckActive = [&](bool) { ++active; };

  QCoro::waitFor(monitor.checkConnection(true));

  EXPECT_EQ(active, 0);
  EXPECT_FALSE(monitor.lastCheckTime().has_value());
}

TEST(MonitorHostTest, UsingBackupHostFollowsHostSwitches) {
  ServerManager manager;
  ServerConnectionMonitor monitor{manager};
  monitor.onHostSwitched(false);
  EXPECT_TRUE(monitor.usingBackupHost());
  monitor.onHostSwitched(true);
  EXPECT_FALSE(monitor.usingBackupHost());
}

TEST(LocalNetworkAddressTest, CountsThisMachineAndLocalNetworksOnly) {
  const QList<std::pair<QString, bool>> cases = {
      {"http://127.0.0.1:4040", true},       {"http://127.8.9.1/", true},
      {"http://localhost:4533", true},        {"https://LocalHost", true},
      {"http://[::1]:8096/jellyfin", true},   {"http://10.1.2.3", true},
      {"http://172.16.0.9:5000", true},       {"http://172.31.255.1", true},
      {"http://172.32.0.1", false},           {"http://192.168.178.20:32400", true},
      {"http://169.254.3.4", true},           {"http://[fe80::1]", true},
      {"http://[fd12:3456::7]", true},        {"http://[::ffff:192.168.1.2]", true},
      {"http://8.8.8.8", false},              {"http://[2001:db8::1]", false},
      {"https://music.example.org", false},   {"http://nas.local", false},
      {"", false},                            {"not an address", false},
  };
  for (const auto& [url, local] : cases) {
    EXPECT_EQ(isLocalNetworkAddress(url), local) << url.toStdString();
  }
}

// With no network reported (a machine whose only interface is loopback), a server on this
// machine is still reached; one elsewhere is not, and offline mode holds for both.
TEST(IsOnlineTest, ALocalServerIsReachableWithoutANetwork) {
  const std::unique_ptr<ServerRegistry> registry = testing::makeRegistry();
  ServerManager& manager = ServerManager::instance();
  manager.setServiceFactory([](std::shared_ptr<ServerProfile> profile, HttpClient& client) {
    return std::make_shared<ScriptedService>(MusicServerType::subsonic, profile, client);
  });
  manager.attachRegistry(*registry);
  setCurrentNetworkType(NetworkType::none);
  EXPECT_FALSE(isOnline()) << "no server";

  testing::addProfile(*registry, MusicServerType::subsonic, {"http://127.0.0.1:4040"});
  EXPECT_TRUE(isOnline());
  ServerConnectionMonitor::instance().setOfflineMode(true);
  EXPECT_FALSE(isOnline());
  ServerConnectionMonitor::instance().setOfflineMode(false);

  testing::addProfile(*registry, MusicServerType::subsonic, {"https://music.example.org"});
  EXPECT_FALSE(isOnline());
  setCurrentNetworkType(NetworkType::wifi);
  EXPECT_TRUE(isOnline());

  setCurrentNetworkType(NetworkType::none);
  static ServerRegistry empty("d", "Lirafon", "1", "PC", "h");
  manager.attachRegistry(empty);
  manager.setServiceFactory({});
}

}  // namespace
}  // namespace lirafon
