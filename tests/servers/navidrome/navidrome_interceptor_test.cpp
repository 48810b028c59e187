#include "navidrome_service_fixture.h"

namespace lirafon {
namespace {

using namespace std::chrono_literals;
using testing::FakeAnswer;
using testing::FakeHttpServer;

// Console lines written while the test runs.
class ConsoleLines {
 public:
  ConsoleLines() {
    sink_ = &lines_;
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
      sink_->append(text);
    });
  }
  ~ConsoleLines() { qInstallMessageHandler(previous_); }

  const QStringList& lines() const { return lines_; }

 private:
  static inline QStringList* sink_ = nullptr;
  QStringList lines_;
  QtMessageHandler previous_;
};

class NavidromeInterceptorTest : public ::testing::Test {
 public:
  NavidromeInterceptorTest() { client.addInterceptor(std::make_shared<NavidromeInterceptor>()); }

  HttpRequest request(const QString& path, const QString& kind = "navidrome") {
    HttpRequest made;
    made.url = server.url(path);
    made.query = {{"t", "secret-token"}};
    made.extras.type = kind;
    return made;
  }

  FakeHttpServer server;
  HttpClient client;
};

TEST_F(NavidromeInterceptorTest, FailuresAreWrittenToTheConsoleAndClassified) {
  struct Case {
    const char* name;
    FakeAnswer answer;
    std::optional<MSExceptionType> type;
    QString message;
  };
  const Case cases[] = {
      {"refused", FakeAnswer::json(R"({"error":"Token expired"})", 401),
       MSExceptionType::invalidUsernameOrPassword, "Invalid username or password"},
      {"server error", FakeAnswer::json(R"({"error":"database is locked"})", 500), MSExceptionType::unknown,
       "database is locked"},
      {"error without a text", FakeAnswer::json(R"({"error":{"code":3}})", 400), MSExceptionType::unknown,
       R"({"code":3})"},
      {"null error", FakeAnswer::json(R"({"error":null})", 500), std::nullopt, {}},
      {"not JSON", FakeAnswer::text("<html>oops</html>", 502), std::nullopt, {}},
  };
  for (const Case& c : cases) {
    server.on("GET", "/api/song/1", c.answer);
    ConsoleLines console;
    const auto outcome = testing::outcomeOf(client.get(request("api/song/1")));
    ASSERT_TRUE(outcome.errorAs<RequestError>()) << c.name;
    const RequestError error = *outcome.errorAs<RequestError>();
    ASSERT_EQ(console.lines().size(), 1) << c.name;
    const QString expected = "Navidrome Error [GET] " + server.baseUrl() + "api/song/1 [" +
                             QString::number(c.answer.status) + "]";
    EXPECT_EQ(console.lines().first(), expected) << c.name;
    EXPECT_EQ(error.errorInfo.has_value(), c.type.has_value()) << c.name;
    if (c.type) {
      EXPECT_TRUE(error.hasErrorType(*c.type)) << c.name;
      EXPECT_EQ(error.message, c.message) << c.name;
    }
  }
}

TEST_F(NavidromeInterceptorTest, ATimeoutIsWrittenWithNullAndPassesOn) {
  testing::UnacceptingPort closed;
  client.setConnectTimeout(200ms);
  HttpRequest timingOut = request("api/song/1");
  timingOut.url = QUrl(closed.baseUrl() + "api/song/1");
  ConsoleLines console;

  const auto outcome = testing::outcomeOf(client.get(timingOut));

  ASSERT_TRUE(outcome.errorAs<RequestError>());
  EXPECT_EQ(outcome.errorAs<RequestError>()->kind, RequestErrorKind::connectionTimeout);
  EXPECT_FALSE(outcome.errorAs<RequestError>()->errorInfo);
  ASSERT_EQ(console.lines().size(), 1);
  EXPECT_EQ(console.lines().first(), "Navidrome Error [GET] " + closed.baseUrl() + "api/song/1 [null]");
}

TEST_F(NavidromeInterceptorTest, AnswersAndOtherKindsPassUntouched) {
  server.on("GET", "/api/song/1", FakeAnswer::json(R"({"error":"x"})", 401));
  server.on("GET", "/api/song/2", FakeAnswer::json(R"({"error":"x"})"));
  ConsoleLines console;

  const auto subsonic = testing::outcomeOf(client.get(request("api/song/1", "subsonic")));
  const auto answered = testing::outcomeOf(client.get(request("api/song/2")));

  ASSERT_TRUE(subsonic.errorAs<RequestError>());
  EXPECT_FALSE(subsonic.errorAs<RequestError>()->errorInfo);
  ASSERT_FALSE(answered.failed());
  EXPECT_EQ(answered.value->json["error"], "x");
  EXPECT_TRUE(console.lines().isEmpty());
}

}  // namespace
}  // namespace lirafon
