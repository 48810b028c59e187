#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/logger.h"
#include "servers/credential_mask.h"
#include "servers/http_client.h"
#include "servers/last_request_info.h"
#include "servers/request_log_interceptor.h"
#include "support/fake_http_server.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

using testing::FakeAnswer;
using testing::FakeHttpServer;
using testing::outcomeOf;

TEST(CredentialMaskTest, MasksTheCredentialMembersOnly) {
  struct Case {
    QString uri;
    QString expected;
  };
  const QList<Case> cases{
      {"http://h/rest/stream?u=bob&t=abc&s=salt&v=1.15.0", "http://h/rest/stream?u=bob&t=******&s=salt&v=1.15.0"},
      {"http://h/rest/ping?u=bob&p=enc:7077", "http://h/rest/ping?u=bob&p=******"},
      {"http://h/library?X-Plex-Token=tok&a=1", "http://h/library?X-Plex-Token=******&a=1"},
      {"http://h/webapi/cover.cgi?id=1&_sid=sess", "http://h/webapi/cover.cgi?id=1&_sid=******"},
      {"http://h/photo?url=%2Flibrary%2Fthumb%3FX-Plex-Token%3Dtok&width=300",
       "http://h/photo?url=******&width=300"},
      {"http://h/api/trans/vip/translate?q=a&from=auto&to=zh&appid=2024&salt=x1&sign=0a1b",
       "http://h/api/trans/vip/translate?q=a&from=auto&to=zh&appid=******&salt=x1&sign=******"},
      {"http://h/path?type=track", "http://h/path?type=track"},
      {"http://h/no-query", "http://h/no-query"},
      {"https://bob:secret@h:8443/rest?t=abc", "https://bob:******@h:8443/rest?t=******"},
      {"https://bob:se%40cr%2Fet@h/", "https://bob:******@h/"},
      {"https://bob@h:8443/a?b=c@d", "https://bob@h:8443/a?b=c@d"},
      {"http://h:80/a:b@c", "http://h:80/a:b@c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(maskedUri(c.uri), c.expected);
  }
}

TEST(CredentialMaskTest, MasksCredentialHeadersInAnyCase) {
  const HttpHeaders headers{{"authorization", "MediaBrowser Token=\"x\""}, {"COOKIE", "id=1"},
                            {"X-Plex-Token", "t"}, {"x-nd-authorization", "Bearer b"},
                            {"Set-Cookie", "id=2; HttpOnly"}, {"Proxy-Authorization", "Basic c"},
                            {"X-Emby-Token", "e"}, {"Accept", "*/*"}, {"Content-Type", "text/plain"}};

  const HttpHeaders masked = maskedHeaders(headers);

  for (const char* name : {"Authorization", "cookie", "x-plex-token", "X-ND-Authorization", "set-cookie",
                           "proxy-authorization", "x-emby-token"}) {
    EXPECT_EQ(masked.value(name), kCredentialMask) << name;
  }
  EXPECT_EQ(masked.value("accept"), "*/*");
  EXPECT_EQ(masked.value("content-type"), "text/plain");
}

QString readLogs(const QString& folder) {
  flushLogs();
  QString text;
  for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
    QFile log(file.filePath());
    log.open(QIODevice::ReadOnly);
    text += QString::fromUtf8(log.readAll());
  }
  return text;
}

QStringList* capturedConsole = nullptr;

void captureConsole(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (capturedConsole != nullptr) {
    capturedConsole->append(message);
  }
}

TEST(CredentialMaskTest, NoLoggedOrKeptRequestHoldsACredential) {
  QTemporaryDir logs;
  installLogger(LoggerConfig{logs.path(), true});
  FakeHttpServer server;
  server.on("GET", "/lyrics", FakeAnswer::statusOnly(500)
                                 .withHeader("Set-Cookie", "session=SECRET6")
                                 .withHeader("x-nd-authorization", "Bearer SECRET7"));
  server.on("GET", "/rest/ping", FakeAnswer::statusOnly(404));
  HttpClient general;
  HttpClient serverClient;
  serverClient.addInterceptor(std::make_shared<ConsoleErrorLogInterceptor>());
  HttpRequest lyrics;
  lyrics.url = server.url("lyrics?t=SECRET1&_sid=SECRET2");
  lyrics.url.setUserInfo("bob:SECRET8");
  const std::optional<QString> lyricUrl = lyrics.url.toString(QUrl::RemoveQuery);
  general.addInterceptor(std::make_shared<RequestLogInterceptor>([lyricUrl] { return lyricUrl; }));
  lyrics.headers.set("Authorization", "SECRET3");
  lyrics.headers.set("x-nd-authorization", "Bearer SECRET4");
  HttpRequest ping;
  ping.url = server.url("rest/ping");
  ping.query = {{"u", "bob"}, {"t", "SECRET5"}, {"s", "salt"}};
  QStringList console;
  capturedConsole = &console;
  const auto previous = qInstallMessageHandler(captureConsole);

  const auto lyricsOutcome = outcomeOf(general.get(lyrics));
  const auto pingOutcome = outcomeOf(serverClient.get(ping));

  qInstallMessageHandler(previous);
  capturedConsole = nullptr;
  ASSERT_TRUE(lyricsOutcome.failed());
  ASSERT_TRUE(pingOutcome.failed());
  const QString logged = readLogs(logs.path());
  EXPECT_TRUE(logged.contains(QString("GET:http://bob:******@127.0.0.1:%1/lyrics?t=******&_sid=******").arg(server.port())))
      << logged.toStdString();
  const auto kept = lastRequestInfo();
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->statusCode, 500);
  EXPECT_EQ(kept->requestHeaders.value("Authorization"), kCredentialMask);
  ASSERT_TRUE(kept->responseHeaders);
  EXPECT_EQ(kept->responseHeaders->value("set-cookie"), kCredentialMask);
  const QString console_ = console.join('\n');
  EXPECT_TRUE(console_.contains("rest/ping?u=bob&t=******&s=salt"));
  QString everything = logged + console_ + kept->uri;
  for (const auto& headers : {kept->requestHeaders, *kept->responseHeaders}) {
    for (const auto& [name, value] : headers.entries()) {
      everything += name + value;
    }
  }
  for (const auto& outcome : {pingOutcome, lyricsOutcome}) {
    const auto error = outcome.errorAs<RequestError>();
    everything += error->toString() + error->request.uri + error->response->url.toString();
    for (const auto& [name, value] : error->request.headers.entries()) {
      everything += name + value;
    }
  }
  for (const char* secret : {"SECRET1", "SECRET2", "SECRET3", "SECRET4", "SECRET5", "SECRET6", "SECRET7", "SECRET8"}) {
    EXPECT_FALSE(everything.contains(secret)) << secret;
  }
  clearLastRequestInfo();
}

TEST(RequestLogInterceptorTest, KeepsOnlyTheExchangesWithTheLyricAddress) {
  FakeHttpServer server;
  server.on("GET", "/lyric", FakeAnswer::text("lrc"));
  server.on("GET", "/other", FakeAnswer::text("x"));
  server.on("GET", "/fail", FakeAnswer::statusOnly(500));
  std::optional<QString> lyricUrl;
  HttpClient client;
  client.addInterceptor(std::make_shared<RequestLogInterceptor>([&] { return lyricUrl; }));
  const auto get = [&](const QString& path) {
    HttpRequest request;
    request.url = server.url(path);
    return outcomeOf(client.get(request));
  };

  clearLastRequestInfo();
  get("lyric");
  EXPECT_FALSE(lastRequestInfo()) << "no lyric address";
  lyricUrl = server.baseUrl() + "lyric";
  get("other");
  EXPECT_FALSE(lastRequestInfo()) << "another address";
  get("lyric");
  ASSERT_TRUE(lastRequestInfo());
  EXPECT_EQ(lastRequestInfo()->responseBody, "lrc");
  for (const QString& blank : {QString(), QStringLiteral("  ")}) {
    lyricUrl = blank;
    clearLastRequestInfo();
    get("other");
    get("fail");
    EXPECT_FALSE(lastRequestInfo()) << "a blank address keeps neither answers nor failures";
  }
  lyricUrl = server.baseUrl() + "fail";
  get("fail");
  ASSERT_TRUE(lastRequestInfo()) << "a failure of the lyric address is kept";
  EXPECT_EQ(lastRequestInfo()->statusCode, 500);
  clearLastRequestInfo();
}

}  // namespace
}  // namespace lirafon
