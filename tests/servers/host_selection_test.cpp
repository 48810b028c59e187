#include <gtest/gtest.h>

#include "servers/host_selection.h"
#include "servers/http_client.h"
#include "servers/unavailable_kind_service.h"
#include "server_fixture.h"
#include "support/fake_http_server.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

using namespace std::chrono_literals;
using testing::FakeAnswer;
using testing::FakeHttpServer;

constexpr auto kProbe = "System/Ping";

struct HostSelectionTest : ::testing::Test {
  std::unique_ptr<ServerRegistry> registry = testing::makeRegistry();
  HttpClient client;
  QList<HostSwitchedEvent> switches;
  // A closed port: connections are refused at once.
  QString downHost = "http://127.0.0.1:1/";

  void SetUp() override {
    client.setConnectTimeout(1s);
    registry->onHostSwitched = [this](const HostSwitchedEvent& event) { switches.append(event); };
  }

  std::shared_ptr<UnavailableKindService> serviceOn(const QStringList& hosts) {
    auto profile = testing::addProfile(*registry, MusicServerType::jellyfin, hosts);
    return std::make_shared<UnavailableKindService>(MusicServerType::jellyfin, profile, client);
  }

  static void answering(FakeHttpServer& server, std::chrono::milliseconds delay = 0ms) {
    server.on("GET", "/System/Ping", FakeAnswer::text("Jellyfin Server").delayed(delay));
  }
};

TEST_F(HostSelectionTest, TheFirstAnsweringHostInListOrderWinsNotTheFirstToAnswer) {
  FakeHttpServer slowB;
  FakeHttpServer fastC;
  answering(slowB, 300ms);
  answering(fastC);
  auto service = serviceOn({downHost, slowB.baseUrl(), fastC.baseUrl()});

  const auto chosen = QCoro::waitFor(selectHost(service, kProbe));

  EXPECT_EQ(chosen, slowB.baseUrl());
  EXPECT_EQ(service->currentHostIndex(), 1);
  ASSERT_EQ(switches.size(), 1);
  EXPECT_FALSE(switches.first().isMainHost);
  const auto probe = slowB.requestsTo("/System/Ping").first();
  EXPECT_TRUE(probe.header("authorization")->startsWith("MediaBrowser Client=\"Lirafon\""));
}

TEST_F(HostSelectionTest, OnlyTheMainHostAnsweringSwitchesBackToIt) {
  FakeHttpServer main;
  answering(main);
  auto service = serviceOn({main.baseUrl(), downHost});
  service->setCurrentHostIndex(1);

  const auto chosen = QCoro::waitFor(selectHost(service, kProbe));

  EXPECT_EQ(chosen, main.baseUrl());
  EXPECT_EQ(service->currentHostIndex(), 0);
  ASSERT_EQ(switches.size(), 1);
  EXPECT_TRUE(switches.first().isMainHost);
}

TEST_F(HostSelectionTest, AnsweringCurrentHostIsKeptWithoutProbingTheOthers) {
  FakeHttpServer main;
  FakeHttpServer backup;
  answering(main);
  answering(backup);
  auto service = serviceOn({main.baseUrl(), backup.baseUrl()});
  service->setCurrentHostIndex(1);

  const auto chosen = QCoro::waitFor(selectHost(service, kProbe));

  EXPECT_EQ(chosen, backup.baseUrl());
  EXPECT_EQ(service->currentHostIndex(), 1);
  EXPECT_TRUE(switches.isEmpty());
  EXPECT_EQ(main.requests().size(), 0);
}

TEST_F(HostSelectionTest, OneHostIsReturnedUnprobedAndNoneAnsweringGivesNone) {
  auto single = serviceOn({downHost});
  auto none = serviceOn({downHost, "http://bob:SECRET@127.0.0.1:2/"});
  QStringList console;
  static QStringList* sink = nullptr;
  sink = &console;
  const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
    sink->append(text);
  });

  const auto alone = QCoro::waitFor(selectHost(single, kProbe));
  const auto nothing = QCoro::waitFor(selectHost(none, kProbe));

  qInstallMessageHandler(previous);
  EXPECT_EQ(alone, downHost);
  EXPECT_FALSE(nothing.has_value());
  EXPECT_TRUE(switches.isEmpty());
  EXPECT_TRUE(console.join('\n').contains("No available host: [HostInfo{url: http://127.0.0.1:1/"));
  EXPECT_TRUE(console.join('\n').contains("HostInfo{url: http://bob:******@127.0.0.1:2/")) << "the password is masked";
  EXPECT_FALSE(console.join('\n').contains("SECRET"));
}

TEST_F(HostSelectionTest, AServiceDroppedWhileTheProbesRunIsKeptUntilTheChoiceIsMade) {
  FakeHttpServer backup;
  answering(backup, 100ms);
  auto service = serviceOn({downHost, backup.baseUrl()});
  const std::weak_ptr<UnavailableKindService> watched = service;

  std::optional<QString> chosen;
  {
    auto selecting = selectHost(service, kProbe);
    service.reset();
    EXPECT_FALSE(watched.expired());
    chosen = QCoro::waitFor(selecting);
  }

  EXPECT_EQ(chosen, backup.baseUrl());
  EXPECT_TRUE(watched.expired()) << "released once the selection ended";
}

TEST_F(HostSelectionTest, NoHostsOrNoCredentialsGiveNone) {
  auto empty = serviceOn({});
  auto nobody = serviceOn({downHost, downHost});
  nobody->profile()->username = "someone-else";

  EXPECT_FALSE(QCoro::waitFor(selectHost(empty, kProbe)).has_value());
  EXPECT_FALSE(QCoro::waitFor(selectHost(nobody, kProbe)).has_value());
  EXPECT_EQ(empty->currentHostUrl(), "");
}

}  // namespace
}  // namespace lirafon
