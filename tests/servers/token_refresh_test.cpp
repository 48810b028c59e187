/*
 * Drives the token refresh interceptor through a real HTTP client against a local fake server.
 * /items accepts only the token "new", a Session starts with "old", and its refresh fetches a
 * token from /login over the same client. A 401 on /items therefore leads to a refresh and, if
 * that succeeds, to a resend with the current authentication. A second interceptor behind it
 * counts the errors that are passed on, which shows whether the refresh step settled a call
 * itself.
 */
#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include "servers/http_client.h"
#include "servers/token_refresh_interceptor.h"
#include "support/fake_http_server.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

using namespace std::chrono_literals;
using testing::FakeAnswer;
using testing::FakeHttpServer;
using testing::outcomeOf;

// A stand-in for a service: its token, a refresh that gets a new one from the fake server's
// sign-in, and the authentication its requests carry.
struct Session {
  HttpClient* client = nullptr;
  FakeHttpServer* server = nullptr;
  QString token = "old";
  int refreshes = 0;
  int refreshesAtOnce = 0;
  // The peak of refreshesAtOnce. A value of 1 proves that no two refreshes overlapped, which the
  // plain count of refreshes can't show.
  int mostRefreshesAtOnce = 0;

  // The token travels both as a header and as the query member t, so a resend has to replace both.
  RequestAuth auth() const {
    return {{{"authorization", "Token=\"" + token + "\""}}, {{"t", token}}};
  }

  QCoro::Task<bool> refresh() {
    ++refreshes;
    mostRefreshesAtOnce = std::max(mostRefreshesAtOnce, ++refreshesAtOnce);
    HttpRequest signIn;
    signIn.url = server->url("login");
    // The sign-in carries the refresh callback too, so a 401 on it reaches the interceptor while a
    // refresh is already running.
    signIn.extras = extras();
    // The error is kept and thrown only after the counter has gone down, so a failed refresh isn't
    // counted as still running.
    std::optional<RequestError> failure;
    HttpResponse answer;
    try {
      answer = co_await client->post(signIn);
    } catch (const RequestError& error) {
      failure = error;
    }
    --refreshesAtOnce;
    if (failure) {
      throw *failure;
    }
    if (answer.text().isEmpty()) {
      co_return false;
    }
    token = answer.text();
    co_return true;
  }

  RequestExtras extras() {
    RequestExtras extras;
    extras.type = "jellyfin";
    extras.owner = this;
    // The callbacks hold a plain pointer to this session, so it must stay in place until its calls
    // have ended.
    extras.tokenRefresh = [this] { return refresh(); };
    extras.currentAuth = [this] { return auth(); };
    return extras;
  }

  HttpRequest request(const QString& path) {
    HttpRequest request;
    request.url = server->url(path);
    const RequestAuth current = auth();
    request.headers = current.headers;
    request.query = current.query;
    // Stands for a query member that isn't authentication and must survive the resend.
    request.query.append(QueryItem{"keep", "1"});
    request.extras = extras();
    request.extras.authHeaderNames = current.headers.names();
    return request;
  }
};

// Sees what reaches the error steps after the token refresh.
class LaterErrorStep : public Interceptor {
 public:
  int seen = 0;
  QCoro::Task<StepOutcome> onError(const HttpRequest&, RequestError&) override {
    ++seen;
    co_return StepOutcome::next();
  }
};

struct TokenRefreshTest : ::testing::Test {
  FakeHttpServer server;
  HttpClient client;
  int expiredNotices = 0;
  std::shared_ptr<LaterErrorStep> later = std::make_shared<LaterErrorStep>();
  Session session;

  void SetUp() override {
    client.setConnectTimeout(1s);
    client.setTransferTimeout(500ms);
    client.addInterceptor(std::make_shared<TokenRefreshInterceptor>([this] { ++expiredNotices; }, 1s, 500ms));
    // Added after the refresh interceptor, so it sees only the errors that one lets through.
    client.addInterceptor(later);
    session.client = &client;
    session.server = &server;
    // Only the newest token is accepted.
    server.on("GET", "/items", [this](const testing::ReceivedRequest& request) {
      const bool fresh = request.header("authorization") == "Token=\"new\"" && request.queryValue("t") == "new";
      return fresh ? FakeAnswer::text("items") : FakeAnswer::statusOnly(401);
    });
  }
};

TEST_F(TokenRefreshTest, A401RefreshesOnceAndResendsWithTheNewAuthentication) {
  server.on("POST", "/login", FakeAnswer::text("new"));

  const HttpResponse answer = QCoro::waitFor(client.get(session.request("items")));

  EXPECT_EQ(answer.text(), "items");
  EXPECT_EQ(session.refreshes, 1);
  EXPECT_EQ(expiredNotices, 1);
  const auto items = server.requestsTo("/items");
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[1].header("authorization"), "Token=\"new\"");
  EXPECT_EQ(items[1].queryValue("t"), "new");
  EXPECT_EQ(items[1].queryValue("keep"), "1");
  EXPECT_EQ(later->seen, 0);
}

TEST_F(TokenRefreshTest, WithoutTheExtraOrWithARefreshOfFalseThe401GoesOn) {
  server.on("POST", "/login", FakeAnswer::text(""));
  HttpRequest bare = session.request("items");
  bare.extras.tokenRefresh = nullptr;

  const auto withoutExtra = outcomeOf(client.get(bare));
  // Checked between the two calls: without a refresh callback there is no notice, so the single
  // notice counted later belongs to the second call.
  EXPECT_EQ(expiredNotices, 0);
  const auto refusedRefresh = outcomeOf(client.get(session.request("items")));

  EXPECT_EQ(withoutExtra.errorAs<RequestError>()->status(), 401);
  EXPECT_EQ(refusedRefresh.errorAs<RequestError>()->status(), 401);
  EXPECT_EQ(expiredNotices, 1);
  EXPECT_EQ(session.refreshes, 1);
  EXPECT_EQ(later->seen, 2);
  EXPECT_EQ(server.countOf("/items"), 2);
}

TEST_F(TokenRefreshTest, AFailingOrStalledRefreshEndsTheCallWithItsError) {
  // The first refresh is answered with 500, the second never completes and runs into the 500 ms
  // transfer timeout.
  server.onSequence("POST", "/login", {FakeAnswer::statusOnly(500), FakeAnswer::text("x").stalled()});

  const auto failing = outcomeOf(client.get(session.request("items")));
  const auto stalled = outcomeOf(client.get(session.request("items")));

  ASSERT_TRUE(failing.errorAs<RequestError>());
  EXPECT_EQ(failing.errorAs<RequestError>()->status(), 500);
  ASSERT_TRUE(stalled.errorAs<RequestError>());
  EXPECT_EQ(stalled.errorAs<RequestError>()->kind, RequestErrorKind::receiveTimeout);
  EXPECT_EQ(later->seen, 2);  // the refresh's own failures; not the rejected calls
}

TEST_F(TokenRefreshTest, ARefreshThatThrowsSomethingElseDoesNotLeaveTheCallWaiting) {
  HttpRequest request = session.request("items");
  request.extras.tokenRefresh = []() -> QCoro::Task<bool> {
    throw std::runtime_error("unreadable sign-in record");
    // Never reached, but it makes the lambda a coroutine. The exception is then stored in the task
    // and appears when it is awaited, not when the callback is called.
    co_return true;
  };

  const auto outcome = outcomeOf(client.get(request));

  ASSERT_TRUE(outcome.errorAs<RequestError>());
  EXPECT_TRUE(outcome.errorAs<RequestError>()->message.contains("unreadable sign-in record"));
}

TEST_F(TokenRefreshTest, AFailedResendReachesTheCallerWithoutClassification) {
  // The refresh succeeds, but /items doesn't accept "newer", so the resend gets a 401 as well. Two
  // requests in total show that this doesn't start another round.
  server.on("POST", "/login", FakeAnswer::text("newer"));

  const auto outcome = outcomeOf(client.get(session.request("items")));

  const auto error = outcome.errorAs<RequestError>();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->status(), 401);
  EXPECT_FALSE(error->errorInfo.has_value());
  EXPECT_EQ(server.countOf("/items"), 2);
  EXPECT_EQ(later->seen, 0);
}

TEST_F(TokenRefreshTest, Concurrent401sRefreshOneAfterAnother) {
  // The delay keeps the first refresh running while the other 401 arrives; without it the two
  // might never compete.
  server.on("POST", "/login", FakeAnswer::text("new").delayed(50ms));

  auto first = client.get(session.request("items"));
  auto second = client.get(session.request("items"));
  const auto a = outcomeOf(std::move(first));
  const auto b = outcomeOf(std::move(second));

  EXPECT_FALSE(a.failed());
  EXPECT_FALSE(b.failed());
  // The second call runs its own refresh after the first and doesn't take over its result, hence
  // two refreshes with a peak of one.
  EXPECT_EQ(session.refreshes, 2);
  EXPECT_EQ(session.mostRefreshesAtOnce, 1);
}

TEST_F(TokenRefreshTest, ASignInThatItselfGets401DoesNotWaitForItsOwnRefresh) {
  server.on("POST", "/login", FakeAnswer::statusOnly(401));

  const auto outcome = outcomeOf(client.get(session.request("items")));

  ASSERT_TRUE(outcome.errorAs<RequestError>());
  EXPECT_EQ(outcome.errorAs<RequestError>()->status(), 401);
  // If the 401 of the sign-in waited for the running refresh, that refresh would in turn be
  // waiting for the sign-in, and neither could end.
  EXPECT_EQ(session.refreshes, 1);
}

}  // namespace
}  // namespace lirafon
