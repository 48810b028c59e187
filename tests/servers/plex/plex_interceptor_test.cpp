#include <gtest/gtest.h>

#include "servers/http_client.h"
#include "servers/plex/plex_interceptor.h"
#include "support/fake_http_server.h"
#include "support/fake_plex_account_server.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

using testing::FakeAnswer;
using testing::FakePlexAccountServer;

TEST(PlexInterceptorTest, OnlyTheTwoFactorAnswerBecomesAnErrorKind) {
  struct Case {
    const char* name;
    FakeAnswer answer;
    QString type;
    std::optional<MSExceptionType> errorType;
    QString message;
  };
  const QByteArray twoFactor = FakePlexAccountServer::errorsDocument("1029", "Please enter the verification code");
  const QByteArray twoErrors = "<?xml version=\"1.0\"?><errors><error code=\"1001\" message=\"first\"/>"
                               "<error code=\"1029\"/><error code=\"1029\" message=\"third\"/></errors>";
  const Case cases[] = {
      {"two-factor", FakeAnswer::xml(twoFactor, 401), "plex", MSExceptionType::twoFactorRequired,
       "Please enter the verification code"},
      {"first 1029 wins, without message", FakeAnswer::xml(twoErrors, 401), "plex", MSExceptionType::twoFactorRequired,
       ""},
      {"other code", FakeAnswer::xml(FakePlexAccountServer::errorsDocument("1001", "no"), 401), "plex", std::nullopt,
       {}},
      {"not XML text", FakeAnswer::text("<errors><error code=\"1029\"/></errors>", 401), "plex", std::nullopt, {}},
      {"broken XML", FakeAnswer::xml("<?xml version=\"1.0\"?><errors><error code=\"1029\">", 401), "plex",
       std::nullopt, {}},
      {"server error", FakeAnswer::xml(twoFactor, 500), "plex", std::nullopt, {}},
      {"another kind's request", FakeAnswer::xml(twoFactor, 401), "subsonic", std::nullopt, {}},
  };
  testing::FakeHttpServer server;
  HttpClient client;
  client.addInterceptor(std::make_shared<PlexInterceptor>());
  for (const Case& each : cases) {
    server.on("POST", "/api/v2/users/signin", each.answer);
    HttpRequest request;
    request.method = "POST";
    request.url = server.url("/api/v2/users/signin");
    request.responseType = ResponseType::plain;
    request.extras.type = each.type;

    const auto outcome = testing::outcomeOf(client.send(request));

    const auto error = outcome.errorAs<RequestError>();
    ASSERT_TRUE(error) << each.name;
    EXPECT_EQ(error->status(), each.answer.status) << each.name;
    if (!each.errorType) {
      EXPECT_FALSE(error->errorInfo) << each.name;
      continue;
    }
    ASSERT_TRUE(error->errorInfo) << each.name;
    EXPECT_EQ(error->errorInfo->type, *each.errorType) << each.name;
    EXPECT_EQ(error->errorInfo->code, "CU_0008") << each.name;
    EXPECT_EQ(error->message, each.message) << each.name;
  }
}

}  // namespace
}  // namespace lirafon
