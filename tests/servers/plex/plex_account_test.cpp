#include <any>

#include "plex_service_fixture.h"
#include "servers/plex/plex_user.h"
#include "servers/token_refresh_interceptor.h"

namespace lirafon {
namespace {

using testing::FakeAnswer;
using testing::FakePlexAccountServer;
using testing::outcomeOf;

// A server and a player: only the server is kept.
void listServerAndPlayer(PlexServiceTest& test) {
  test.account.setResources(
      FakePlexAccountServer::resource("Phone", "player", true, {}) +
      FakePlexAccountServer::resource(
          "Attic", "server", true,
          FakePlexAccountServer::connection("127.0.0.1", test.media.http().port(), test.media.baseUrl().chopped(1),
                                            true)));
}

TEST_F(PlexServiceTest, FirstSignInKeepsTheTokenAndTheServersThenAsksForTheChoice) {
  listServerAndPlayer(*this);

  const auto outcome = outcomeOf(service->login());

  const auto error = outcome.errorAs<RequestError>();
  ASSERT_TRUE(error);
  ASSERT_TRUE(error->errorInfo);
  EXPECT_EQ(error->errorInfo->type, MSExceptionType::pleaseSelectPlexServer);
  EXPECT_EQ(error->errorInfo->code, "CU_0007");
  EXPECT_EQ(error->message, "Please select the Plex server to connect");
  EXPECT_FALSE(error->response);  // the list holds the resources' access tokens
  EXPECT_EQ(profile->currentCredentials()->token, "account-token");
  ASSERT_TRUE(profile->plexResources);
  ASSERT_EQ(profile->plexResources->size(), 1);
  EXPECT_EQ(profile->plexResources->first().name, "Attic");
  EXPECT_EQ(profile->selectedPlexResourceName, "Attic");
  const auto* user = std::any_cast<PlexUser>(&profile->currentCredentials()->plexUser);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->username, "alice");
  EXPECT_EQ(user->country, "DE");
  // The sign-in is stored; the server list waits for the user's choice.
  EXPECT_EQ(registryChanges, 1);
  EXPECT_FALSE(service->connected());
  const testing::ReceivedRequest signIn = account.http().requestsTo("/api/v2/users/signin").first();
  EXPECT_FALSE(signIn.header("X-Plex-Token"));
  EXPECT_TRUE(signIn.header("Content-Type").value_or("").startsWith("application/json"));
}

TEST_F(PlexServiceTest, ChosenServerGetsItsAddressesAndLaterSignInsOnlyRenewTheToken) {
  listServerAndPlayer(*this);
  ASSERT_TRUE(outcomeOf(service->login()).failed());
  profile->selectedPlexResourceName = "Attic";

  EXPECT_TRUE(run(service->ping()));
  ASSERT_EQ(profile->hosts().size(), 1);  // its two addresses are one here
  EXPECT_EQ(profile->hosts().first().url, media.baseUrl());
  EXPECT_FALSE(profile->hosts().first().canModify);
  EXPECT_TRUE(service->connected());

  // A probe asks one address and leaves the connection as it is.
  EXPECT_TRUE(run(service->ping(media.baseUrl())));
  EXPECT_FALSE(run(service->ping(QString("http://127.0.0.1:1/"))));
  EXPECT_EQ(service->currentHostUrl(), media.baseUrl());

  account.setTokens({"renewed-token"});
  EXPECT_TRUE(run(service->login()));
  EXPECT_EQ(account.signInCount(), 2);
  EXPECT_EQ(account.resourceListCount(), 1);
  EXPECT_EQ(profile->currentCredentials()->token, "renewed-token");
  EXPECT_EQ(account.http().requestsTo("/api/v2/users/signin").last().header("X-Plex-Token"), "account-token");
}

TEST_F(PlexServiceTest, PingWithoutChoiceSignsInAndTakesTheFirstServer) {
  account.setResources(FakePlexAccountServer::resource(
      "Attic", "server", true,
      FakePlexAccountServer::connection("127.0.0.1", media.http().port(), "https://127.0.0.1:1", true)));

  // The sign-in's choice error is passed over; the first server's addresses are tried in order
  // and the answering one is kept.
  EXPECT_TRUE(run(service->ping()));
  ASSERT_EQ(profile->hosts().size(), 2);
  EXPECT_EQ(profile->hosts().at(0).url, "https://127.0.0.1:1/");
  EXPECT_EQ(profile->hosts().at(1).url, media.baseUrl());
  EXPECT_EQ(service->currentHostUrl(), media.baseUrl());
  EXPECT_TRUE(service->connected());
}

TEST_F(PlexServiceTest, AccountWithoutServerSignsInToNothing) {
  account.setResources(FakePlexAccountServer::resource("Phone", "player,controller", true, {}));

  EXPECT_FALSE(run(service->login()));
  EXPECT_FALSE(profile->plexResources);
  EXPECT_FALSE(run(service->ping()));
  EXPECT_FALSE(service->connected());
}

TEST_F(PlexServiceTest, VerificationCodeIsAskedForThenUsedOnce) {
  listMediaServer();
  account.requireVerificationCode("246810");

  const auto asked = outcomeOf(service->login());
  ASSERT_TRUE(asked.errorAs<RequestError>());
  ASSERT_TRUE(asked.errorAs<RequestError>()->errorInfo);
  EXPECT_EQ(asked.errorAs<RequestError>()->errorInfo->type, MSExceptionType::twoFactorRequired);
  EXPECT_EQ(asked.errorAs<RequestError>()->message, "Please enter the verification code");
  EXPECT_FALSE(profile->currentCredentials()->token);

  profile->currentCredentials()->otpCode = "246810";
  const auto chosen = outcomeOf(service->login());
  ASSERT_TRUE(chosen.errorAs<RequestError>());
  EXPECT_TRUE(chosen.errorAs<RequestError>()->hasErrorType(MSExceptionType::pleaseSelectPlexServer));
  EXPECT_EQ(profile->currentCredentials()->token, "account-token");
  // The code did its work; it is not sent again, nor kept in the secure store.
  EXPECT_FALSE(profile->currentCredentials()->otpCode);
  const auto again = outcomeOf(service->login());
  ASSERT_TRUE(again.errorAs<RequestError>());
  EXPECT_TRUE(again.errorAs<RequestError>()->hasErrorType(MSExceptionType::twoFactorRequired));
  EXPECT_EQ(profile->currentCredentials()->token, "account-token");
}

TEST_F(PlexServiceTest, WrongPasswordIsThePlainRefusal) {
  profile->currentCredentials()->password = "wrong";

  const auto refused = outcomeOf(service->login());

  ASSERT_TRUE(refused.errorAs<RequestError>());
  EXPECT_EQ(refused.errorAs<RequestError>()->status(), 401);
  EXPECT_FALSE(refused.errorAs<RequestError>()->errorInfo);
  EXPECT_FALSE(profile->currentCredentials()->token);
  EXPECT_EQ(registryChanges, 0);
}

TEST_F(PlexServiceTest, RefreshSignsInAgainAndLeavesTheConnectionAlone) {
  signIn();
  account.setTokens({"fresh-token"});

  EXPECT_TRUE(run(service->refreshToken()));
  EXPECT_EQ(profile->currentCredentials()->token, "fresh-token");
  EXPECT_EQ(registryChanges, 1);
  EXPECT_FALSE(service->connected());
  EXPECT_EQ(profile->hosts().size(), 1);

  profile->username = "nobody";
  EXPECT_FALSE(run(service->refreshToken()));
  EXPECT_EQ(account.signInCount(), 1);
}

// The server client's chain: a 401 of the media server renews the token and the request is sent
// once more with it, in the header or, for the agent list, in the query.
TEST_F(PlexServiceTest, ExpiredTokenIsRenewedAndTheRequestSentAgain) {
  HttpClient chained;
  chained.addInterceptor(std::make_shared<TokenRefreshInterceptor>(nullptr, std::nullopt, std::nullopt));
  chained.addInterceptor(std::make_shared<PlexInterceptor>());
  const auto renewing = std::make_shared<PlexService>(profile, chained, QUrl(account.baseUrl()));
  signIn();
  profile->currentCredentials()->token = "stale-token";
  account.setTokens({"fresh-token"});
  media.acceptToken("fresh-token");
  media.answer("/playlists", FakeAnswer::xml(plexFixture("playlists.xml")));
  media.answer("/system/agents/com.plexapp.agents.none/config/8", FakeAnswer::xml(plexFixture("agents.xml")));

  EXPECT_EQ(run(renewing->getPlaylists()).size(), 2);
  const QList<testing::ReceivedRequest> sent = media.requestsTo("/playlists");
  ASSERT_EQ(sent.size(), 2);
  EXPECT_EQ(sent.at(0).header("X-Plex-Token"), "stale-token");
  EXPECT_EQ(sent.at(1).header("X-Plex-Token"), "fresh-token");

  profile->currentCredentials()->token = "stale-token";
  account.setTokens({"fresh-token"});
  EXPECT_EQ(run(renewing->getMetadataAgents()).size(), 2);
  const QList<testing::ReceivedRequest> agents = media.requestsTo("/system/agents/com.plexapp.agents.none/config/8");
  ASSERT_EQ(agents.size(), 2);
  EXPECT_EQ(agents.at(1).queryValue("X-Plex-Token"), "fresh-token");
  EXPECT_FALSE(agents.at(1).header("X-Plex-Token"));
}

}  // namespace
}  // namespace lirafon
