#include <gtest/gtest.h>

#include <QtGlobal>

#include "servers/audiostation/audio_station_envelope.h"
#include "servers/audiostation/audio_station_interceptor.h"
#include "servers/http_client.h"
#include "support/fake_http_server.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

using testing::FakeAnswer;
using testing::FakeHttpServer;

struct RefusalCase {
  const char* name;
  int status;
  const char* answer;
  // Empty: the answer passes.
  const char* code;
  MSExceptionType type = MSExceptionType::serverError;
  const char* message = "";
  std::optional<QString> data = std::nullopt;
};

TEST(AudioStationEnvelopeTest, RefusalsNameTheServersCode) {
  const RefusalCase cases[] = {
      {"success", 200, R"({"success":true,"data":{}})", ""},
      {"no success member", 200, R"({"data":{"x":1}})", ""},
      {"not an object", 200, R"([1,2])", ""},
      {"code without errors", 200, R"({"success":false,"error":{"code":400}})", "SU_400",
       MSExceptionType::serverError, "unknown error"},
      {"otp", 200, R"({"success":false,"error":{"code":403,"errors":{"token":"2fa","types":[{"type":"otp"}]}}})",
       "CU_0008", MSExceptionType::twoFactorRequired, "Two-factor authentication required", QString("2fa")},
      {"otp without token", 200, R"({"success":false,"error":{"code":403,"errors":{"types":[{"type":"otp"}]}}})",
       "CU_0008", MSExceptionType::twoFactorRequired, "Two-factor authentication required"},
      {"403 without otp", 200,
       R"({"success":false,"error":{"code":403,"errors":{"types":[{"type":"ip"},{"type":"account"}]}}})", "SU_403",
       MSExceptionType::serverError, "ip,account"},
      {"403 bare, as DSM answers", 200, R"({"success":false,"error":{"code":403}})", "SU_403",
       MSExceptionType::serverError, "unknown error"},
      {"successful status other than 200", 206, R"({"success":true,"error":{"code":105}})", "SU_105",
       MSExceptionType::serverError, "unknown error"},
      {"no error object", 200, R"({"success":false})", "SU", MSExceptionType::serverError, "unknown error"},
  };
  for (const RefusalCase& c : cases) {
    const auto refusal = audioStationRefusalOf(c.status, OrderedJson::parse(c.answer));
    if (QString(c.code).isEmpty()) {
      EXPECT_FALSE(refusal) << c.name;
      continue;
    }
    ASSERT_TRUE(refusal) << c.name;
    EXPECT_EQ(refusal->errorInfo.code, c.code) << c.name;
    EXPECT_EQ(refusal->errorInfo.type, c.type) << c.name;
    EXPECT_EQ(refusal->message, c.message) << c.name;
    EXPECT_EQ(refusal->errorInfo.data.isValid() ? std::optional(refusal->errorInfo.data.toString()) : std::nullopt,
              c.data)
        << c.name;
  }
}

struct InterceptorTest : ::testing::Test {
  InterceptorTest() { client.addInterceptor(std::make_shared<AudioStationInterceptor>()); }

  testing::TaskOutcome<HttpResponse> send(FakeAnswer answer, const QString& type = "audioStation") {
    server.on("GET", "/webapi/entry.cgi", std::move(answer));
    HttpRequest request;
    request.url = server.url("/webapi/entry.cgi?api=SYNO.AudioStation.Song&_sid=secret-session");
    request.responseType = ResponseType::plain;
    request.extras.type = type;
    return testing::outcomeOf(client.send(std::move(request)));
  }

  FakeHttpServer server;
  HttpClient client;
};

TEST_F(InterceptorTest, DecodesATextBodyAndFailsOneThatIsNotJson) {
  const auto text = send(FakeAnswer::text(R"({"success":true,"data":{"id":"music_1"}})"));
  const auto page = send(FakeAnswer::text("<html><body>502 Bad Gateway</body></html>"));
  const auto refused = send(FakeAnswer::json(R"({"success":false,"error":{"code":119}})"));

  ASSERT_FALSE(text.failed());
  EXPECT_TRUE(text.value->isJson);
  EXPECT_EQ(text.value->json["data"]["id"], "music_1");
  const auto parse = page.errorAs<RequestError>();
  ASSERT_TRUE(parse && parse->errorInfo);
  EXPECT_EQ(parse->message, "Response parse error");
  EXPECT_EQ(parse->errorInfo->type, MSExceptionType::responseParseError);
  const auto server = refused.errorAs<RequestError>();
  ASSERT_TRUE(server && server->errorInfo);
  EXPECT_EQ(server->errorInfo->code, "SU_119");
  // The answer stays behind: a refused sign-in carries its two-factor token in it.
  EXPECT_FALSE(server->response);
}

TEST_F(InterceptorTest, AnswersOfOtherKindsPassUntouched) {
  for (const char* kind : {"subsonic", "navidrome", "jellyfin", "emby", "plex", ""}) {
    const auto outcome = send(FakeAnswer::text("not json at all"), kind);
    ASSERT_FALSE(outcome.failed()) << kind;
    EXPECT_FALSE(outcome.value->isJson);
    EXPECT_EQ(outcome.value->body, "not json at all");
  }
}

QStringList printedLines;

void keepLine(QtMsgType, const QMessageLogContext&, const QString& message) {
  printedLines.append(message);
}

TEST_F(InterceptorTest, PrintsEachRequestWithItsSessionIdMasked) {
  printedLines.clear();
  const QtMessageHandler previous = qInstallMessageHandler(keepLine);
  send(FakeAnswer::json(R"({"success":true})"));
  qInstallMessageHandler(previous);

  ASSERT_EQ(printedLines.size(), 1);
  EXPECT_TRUE(printedLines.first().startsWith("AudioStation Request: http://127.0.0.1:"));
  EXPECT_TRUE(printedLines.first().contains("api=SYNO.AudioStation.Song&_sid=******"));
  EXPECT_FALSE(printedLines.first().contains("secret-session"));
}

}  // namespace
}  // namespace lirafon
