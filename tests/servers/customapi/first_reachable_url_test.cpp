#include <gtest/gtest.h>

#include "core/registry/server_profile.h"
#include "core/registry/server_registry.h"
#include "servers/customapi/first_reachable_url.h"
#include "servers/http_client.h"
#include "servers/unavailable_kind_service.h"
#include "support/fake_http_server.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

using testing::FakeAnswer;
using testing::FakeHttpServer;
using testing::run;

class FirstReachableUrlTest : public ::testing::Test {
 protected:
  FirstReachableUrlTest() : registry("device-id", "Lirafon", "1.0.0", "Linux", "test-host") {
    reachableUrlChoices().clear();
    ServerProfileInit init;
    ServerCredentials credentials;
    credentials.username = "alice";
    credentials.password = "pw";
    credentials.token = "token-1";
    init.credentials.push_back(credentials);
    init.hosts = {HostInfo{server.baseUrl(), true}};
    init.serverType = MusicServerType::jellyfin;
    const std::shared_ptr<ServerProfile> profile = ServerProfile::create(std::move(init));
    registry.addServer(profile, true);
    service = std::make_shared<UnavailableKindService>(MusicServerType::jellyfin, profile, client);
  }
  ~FirstReachableUrlTest() override { reachableUrlChoices().clear(); }

  QString at(const QString& path) const { return server.baseUrl() + path; }
  int heads() const {
    int count = 0;
    for (const testing::ReceivedRequest& request : server.requests()) {
      count += request.method == "HEAD" ? 1 : 0;
    }
    return count;
  }

  ServerRegistry registry;
  FakeHttpServer server;
  HttpClient client;
  std::shared_ptr<MusicService> service;
};

TEST_F(FirstReachableUrlTest, ChoosesTheFirstCandidateThatAnswers) {
  server.on("HEAD", "/a", FakeAnswer::statusOnly(404));
  server.on("HEAD", "/b", FakeAnswer::statusOnly(200));

  EXPECT_EQ(run(firstReachableUrl(service, {at("a"), at("b")})), at("b"));
  server.on("HEAD", "/b", FakeAnswer::statusOnly(500));
  EXPECT_EQ(run(firstReachableUrl(service, {at("a"), at("b")})), at("a")) << "none answering gives the first";
  EXPECT_EQ(run(firstReachableUrl(service, {})), "");
  server.clearRequests();
  EXPECT_EQ(run(firstReachableUrl(service, {at("a")})), at("a"));
  EXPECT_EQ(heads(), 0) << "a single candidate is not probed";
}

TEST_F(FirstReachableUrlTest, TheProbesCarryTheServersMediaHeaders) {
  server.on("HEAD", "/a", FakeAnswer::statusOnly(200));

  run(firstReachableUrl(service, {at("a"), at("b")}));

  ASSERT_FALSE(server.requests().isEmpty());
  EXPECT_TRUE(server.requests().first().header("Authorization").value_or("").contains("token-1"));
}

TEST_F(FirstReachableUrlTest, AnItemsChoiceIsRememberedPerServerSoScrollingProbesNothing) {
  server.on("HEAD", "/a", FakeAnswer::statusOnly(404));
  server.on("HEAD", "/b", FakeAnswer::statusOnly(200));
  EXPECT_EQ(run(firstReachableUrl(service, {at("a?salt=1"), at("b?salt=1")}, QString("album\nal-1"))), at("b?salt=1"));
  const int probed = heads();

  // The same album again, as a grid asks on every scroll, its addresses with a new salt.
  for (int scroll = 0; scroll < 100; ++scroll) {
    EXPECT_EQ(run(firstReachableUrl(service, {at("a?salt=2"), at("b?salt=2")}, QString("album\nal-1"))), at("b?salt=2"));
  }

  EXPECT_EQ(heads(), probed);
  run(firstReachableUrl(service, {at("a"), at("b")}, QString("album\nal-2")));
  EXPECT_GT(heads(), probed) << "another album is probed";
}

TEST(ReachableUrlChoicesTest, AnItemNothingAnsweredForIsAskedAgainAfterAMinute) {
  std::chrono::steady_clock::time_point now{};
  ReachableUrlChoices choices([&now] { return now; });
  choices.remember("host\nfailed", 0, false);
  choices.remember("host\nanswered", 1, true);

  now += ReachableUrlChoices::kRetryAfter - std::chrono::seconds(1);
  EXPECT_EQ(choices.chosen("host\nfailed"), 0);
  now += std::chrono::seconds(1);
  EXPECT_EQ(choices.chosen("host\nfailed"), std::nullopt);
  EXPECT_EQ(choices.chosen("host\nanswered"), 1);
}

TEST(ReachableUrlChoicesTest, StaysWithinItsLimitKeepingTheNewest) {
  ReachableUrlChoices choices;
  for (int item = 0; item <= ReachableUrlChoices::kMaxChoices; ++item) {
    choices.remember(QString::number(item), 1, true);
  }
  EXPECT_EQ(choices.chosen(QString::number(ReachableUrlChoices::kMaxChoices)), 1);
  EXPECT_EQ(choices.chosen("0"), std::nullopt);
}

}  // namespace
}  // namespace lirafon
