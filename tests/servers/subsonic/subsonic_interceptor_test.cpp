#include "subsonic_service_fixture.h"

namespace lirafon {
namespace {

using testing::FakeAnswer;
using testing::FakeSubsonicServer;

RequestError failureOf(QCoro::Task<QList<Playlist>> task) {
  try {
    run(std::move(task));
  } catch (const RequestError& error) {
    return error;
  }
  throw std::logic_error("the request succeeded");
}

class SubsonicInterceptorTest : public SubsonicServiceTest {};

TEST_F(SubsonicInterceptorTest, ErrorEnvelopeCarriesMessageAndKind) {
  server.answerError("getPlaylists", 50, "User is not authorized");
  const RequestError error = failureOf(service->getPlaylists());
  EXPECT_EQ(error.kind, RequestErrorKind::unknown);
  EXPECT_EQ(error.message, "User is not authorized");
  ASSERT_TRUE(error.errorInfo);
  EXPECT_EQ(error.errorInfo->type, MSExceptionType::insufficientPermissions);
  EXPECT_EQ(error.errorInfo->code, "CU_0006");
}

TEST_F(SubsonicInterceptorTest, NotFoundWhateverTheBody) {
  server.answerRaw("getPlaylists", FakeSubsonicServer::xml("<html><h1>404 Not Found</h1></html>", 404));
  const RequestError error = failureOf(service->getPlaylists());
  EXPECT_EQ(error.message, "Not found");
  ASSERT_TRUE(error.errorInfo);
  EXPECT_EQ(error.errorInfo->type, MSExceptionType::notFound);
  EXPECT_EQ(error.status(), 404);
}

TEST_F(SubsonicInterceptorTest, HtmlErrorPageOfAProxy) {
  FakeAnswer page;
  page.status = 502;
  page.headers = {{"Content-Type", "text/html"}};
  page.body = "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n"
              "<center><h1>502 Bad Gateway</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n";
  server.answerRaw("getPlaylists", page);
  const RequestError error = failureOf(service->getPlaylists());
  EXPECT_EQ(error.message, "502 Bad Gateway");
  ASSERT_TRUE(error.errorInfo);
  EXPECT_EQ(error.errorInfo->type, MSExceptionType::unknown);
}

TEST_F(SubsonicInterceptorTest, PlainFailuresPassOn) {
  server.answerRaw("getPlaylists", FakeSubsonicServer::xml("upstream down", 503));
  const RequestError error = failureOf(service->getPlaylists());
  EXPECT_FALSE(error.errorInfo);
  EXPECT_EQ(error.status(), 503);
}

TEST_F(SubsonicInterceptorTest, NonXmlAnswersAreParseErrors) {
  server.answerRaw("getPlaylists", FakeAnswer::json(R"({"subsonic-response":{"status":"ok"}})"));
  RequestError error = failureOf(service->getPlaylists());
  EXPECT_EQ(error.message, "Response parse error");
  EXPECT_TRUE(error.hasErrorType(MSExceptionType::responseParseError));

  server.answerRaw("getPlaylists", FakeSubsonicServer::xml("<subsonic-response status=\"ok\"><playlists>"));
  error = failureOf(service->getPlaylists());
  EXPECT_FALSE(error.errorInfo);
}

TEST_F(SubsonicInterceptorTest, OtherKindsPassUntouched) {
  server.http().on("GET", "/rest/other", FakeAnswer::json(R"({"ok":true})"));
  HttpRequest request;
  request.url = QUrl(server.baseUrl() + "rest/other");
  request.extras.type = "navidrome";
  const HttpResponse response = run(client.send(request));
  EXPECT_FALSE(response.data.has_value());
  EXPECT_TRUE(response.isJson);

  server.http().on("GET", "/rest/other", FakeSubsonicServer::xml("<html><h1>gone</h1></html>", 404));
  try {
    run(client.send(request));
    FAIL();
  } catch (const RequestError& error) {
    EXPECT_FALSE(error.errorInfo);
  }
}

}  // namespace
}  // namespace lirafon
