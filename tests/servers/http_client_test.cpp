#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdlib>

#include "servers/general_http_client.h"
#include "servers/http_client.h"
#include "servers/http_exchange.h"
#include "servers/redirect_policy.h"
#include "support/fake_http_server.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

using namespace std::chrono_literals;
using testing::FakeAnswer;
using testing::FakeHttpServer;
using testing::outcomeOf;

HttpRequest requestTo(const QUrl& url) {
  HttpRequest request;
  request.url = url;
  return request;
}

TEST(HttpClientTest, SendsQueryHeadersAndDecodesJson) {
  FakeHttpServer server;
  server.on("GET", "/api/items", FakeAnswer::json(R"({"name":"Ä","n":16.0})"));
  HttpClient client;
  HttpRequest request = requestTo(server.url("api/items?fixed=1"));
  request.query = {{"q", "a&b=c+d é"}, {"bare", std::nullopt}};
  request.headers.set("X-Client", "lirafon");

  const HttpResponse response = QCoro::waitFor(client.get(request));

  ASSERT_EQ(server.requests().size(), 1);
  const auto& received = server.requests().first();
  EXPECT_EQ(received.rawQuery.split('&').last(), "bare");
  EXPECT_EQ(received.queryValue("fixed"), "1");
  EXPECT_EQ(received.queryValue("q"), "a&b=c+d é");
  EXPECT_EQ(received.header("x-client"), "lirafon");
  EXPECT_EQ(response.status, 200);
  ASSERT_TRUE(response.isJson);
  EXPECT_EQ(response.json["name"], "Ä");
}

TEST(HttpClientTest, AnswersAsTextWhenNotJsonOrWhenAskedForPlain) {
  FakeHttpServer server;
  server.on("GET", "/json", FakeAnswer::json(R"({"a":1})"));
  server.on("GET", "/text", FakeAnswer::text("hello"));
  HttpClient client;
  HttpRequest plain = requestTo(server.url("json"));
  plain.responseType = ResponseType::plain;

  const HttpResponse asPlain = QCoro::waitFor(client.get(plain));
  const HttpResponse text = QCoro::waitFor(client.get(requestTo(server.url("text"))));

  EXPECT_FALSE(asPlain.isJson);
  EXPECT_EQ(asPlain.text(), R"({"a":1})");
  EXPECT_FALSE(text.isJson);
  EXPECT_EQ(text.text(), "hello");
}

TEST(HttpClientTest, EncodesJsonFormAndTextBodies) {
  FakeHttpServer server;
  server.setFallback([](const auto&) { return FakeAnswer::statusOnly(204); });
  HttpClient client;
  HttpRequest json = requestTo(server.url("json"));
  json.body = JsonBody(nlohmann::ordered_json{{"b", 1}, {"a", "x"}});
  HttpRequest formFromJson = requestTo(server.url("form"));
  formFromJson.headers.set("content-type", "application/x-www-form-urlencoded");
  formFromJson.body = JsonBody(nlohmann::ordered_json{{"account", "a b"}, {"rememberMe", true}});
  HttpRequest text = requestTo(server.url("text"));
  text.body = QStringLiteral("plain é");

  QCoro::waitFor(client.post(json));
  QCoro::waitFor(client.put(formFromJson));
  QCoro::waitFor(client.post(text));

  const auto& requests = server.requests();
  ASSERT_EQ(requests.size(), 3);
  EXPECT_EQ(requests[0].body, R"({"b":1,"a":"x"})");
  EXPECT_TRUE(requests[0].header("content-type")->startsWith("application/json"));
  EXPECT_EQ(requests[1].method, "PUT");
  EXPECT_EQ(requests[1].body, "account=a%20b&rememberMe=true");
  EXPECT_EQ(requests[2].body, QString("plain é").toUtf8());
}

TEST(HttpClientTest, StatusOutsideSuccessFailsWithTheAnswerKept) {
  FakeHttpServer server;
  server.on("GET", "/missing", FakeAnswer::json(R"({"error":"gone"})", 404));
  server.on("GET", "/broken", FakeAnswer::json("{not json"));
  HttpClient client;

  const auto missing = outcomeOf(client.get(requestTo(server.url("missing"))));
  const auto broken = outcomeOf(client.get(requestTo(server.url("broken"))));

  const auto missingError = missing.errorAs<RequestError>();
  ASSERT_TRUE(missingError);
  EXPECT_EQ(missingError->kind, RequestErrorKind::badResponse);
  EXPECT_EQ(missingError->status(), 404);
  EXPECT_EQ(missingError->response->text(), R"({"error":"gone"})");
  const auto brokenError = broken.errorAs<RequestError>();
  ASSERT_TRUE(brokenError);
  EXPECT_EQ(brokenError->kind, RequestErrorKind::badResponse);
}

TEST(HttpClientTest, HeaderValuesLoseLineBreaks) {
  FakeHttpServer server;
  server.on("GET", "/", FakeAnswer::statusOnly(200));
  HttpClient client;
  HttpRequest request = requestTo(server.url(""));
  request.headers.set("X-Name", "evil\r\nX-Injected: yes");

  QCoro::waitFor(client.get(request));

  const auto& received = server.requests().first();
  EXPECT_FALSE(received.header("X-Injected").has_value());
  EXPECT_EQ(received.header("X-Name"), "evilX-Injected: yes");
}


// The cookies a request carries are its own: none kept from earlier answers takes their place.
TEST(HttpClientTest, CookiesAreTheRequestsOwnAndRepeatedSetCookiesStaySeparate) {
  FakeHttpServer server;
  server.on("GET", "/", FakeAnswer::statusOnly(200)
                            .withHeader("Set-Cookie", "id=abc; path=/; HttpOnly")
                            .withHeader("Set-Cookie", "smid=xyz; path=/"));
  HttpClient client;
  HttpRequest request = requestTo(server.url(""));

  const HttpResponse first = QCoro::waitFor(client.get(request));
  request.headers.set("cookie", "id=mine;");
  QCoro::waitFor(client.get(request));
  QCoro::waitFor(client.get(requestTo(server.url(""))));

  EXPECT_EQ(first.headers.values("set-cookie"), (QStringList{"id=abc; path=/; HttpOnly", "smid=xyz; path=/"}));
  ASSERT_EQ(server.requests().size(), 3);
  EXPECT_EQ(server.requests()[1].header("cookie"), "id=mine;");
  EXPECT_FALSE(server.requests()[2].header("cookie").has_value());
}
TEST(HttpClientTest, ConnectTimeoutEndsAConnectThatNeverCompletes) {
  testing::UnacceptingPort port;
  HttpClient client;
  client.setConnectTimeout(300ms);
  QElapsedTimer elapsed;
  elapsed.start();

  const auto outcome = outcomeOf(client.get(requestTo(QUrl(port.baseUrl() + "rest/ping"))));

  const auto error = outcome.errorAs<RequestError>();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind, RequestErrorKind::connectionTimeout);
  EXPECT_LT(elapsed.elapsed(), 2000);
}

TEST(HttpClientTest, ConnectTimeoutDoesNotLimitASlowAnswer) {
  FakeHttpServer server;
  server.on("GET", "/slow", FakeAnswer::text("late").delayed(500ms));
  HttpClient client;
  client.setConnectTimeout(200ms);

  const HttpResponse response = QCoro::waitFor(client.get(requestTo(server.url("slow"))));

  EXPECT_EQ(response.text(), "late");
}

TEST(HttpClientTest, TransferTimeoutEndsAStalledAnswerButNotATricklingOne) {
  FakeHttpServer server;
  server.on("GET", "/stalled", FakeAnswer::text("0123456789").stallingAfter(3));
  server.on("GET", "/never", FakeAnswer::statusOnly(200).stalled());
  server.on("GET", "/trickle",
            FakeAnswer::text("0123456789").chunked(2, 100ms));
  HttpClient client;
  // Eight times the trickle's gap: a loaded machine that runs many tests at once still sends
  // each chunk in time.
  client.setTransferTimeout(800ms);

  const auto stalled = outcomeOf(client.get(requestTo(server.url("stalled"))));
  const auto never = outcomeOf(client.get(requestTo(server.url("never"))));
  const auto trickle = outcomeOf(client.get(requestTo(server.url("trickle"))));

  ASSERT_TRUE(stalled.errorAs<RequestError>());
  EXPECT_EQ(stalled.errorAs<RequestError>()->kind, RequestErrorKind::receiveTimeout);
  ASSERT_TRUE(never.errorAs<RequestError>());
  EXPECT_EQ(never.errorAs<RequestError>()->kind, RequestErrorKind::receiveTimeout);
  ASSERT_FALSE(trickle.failed());
  EXPECT_EQ(trickle.value->text(), "0123456789");
}

TEST(HttpClientTest, CancelEndsARequestUnderWayAndOneNotStarted) {
  FakeHttpServer server;
  server.on("GET", "/never", FakeAnswer::statusOnly(200).stalled());
  HttpClient client;
  CancelToken token;
  HttpRequest request = requestTo(server.url("never"));
  request.cancelToken = token;
  // Cancelled once the server has it, so the first request is surely under way however slow
  // the machine is.
  QObject::connect(&server, &FakeHttpServer::requestReceived, &server, [token]() mutable { token.cancel(); });

  const auto underWay = outcomeOf(client.get(request));
  const auto notStarted = outcomeOf(client.get(request));

  ASSERT_TRUE(underWay.errorAs<RequestError>());
  EXPECT_EQ(underWay.errorAs<RequestError>()->kind, RequestErrorKind::cancel);
  ASSERT_TRUE(notStarted.errorAs<RequestError>());
  EXPECT_EQ(notStarted.errorAs<RequestError>()->kind, RequestErrorKind::cancel);
  EXPECT_EQ(server.countOf("/never"), 1);
}

// The documented use of a token: several requests share it. Cancelling it right after one of
// them finished (its reply not yet deleted) must reach only the one still under way.
TEST(HttpClientTest, CancellingASharedTokenAfterOneRequestFinishedEndsOnlyTheOther) {
  FakeHttpServer server;
  server.on("GET", "/quick", FakeAnswer::text("done"));
  server.on("GET", "/never", FakeAnswer::statusOnly(200).stalled());
  HttpClient client;
  CancelToken token;
  HttpRequest quick = requestTo(server.url("quick"));
  quick.cancelToken = token;
  HttpRequest stalled = requestTo(server.url("never"));
  stalled.cancelToken = token;
  auto pending = client.get(stalled);

  const HttpResponse done = QCoro::waitFor(client.get(quick));
  token.cancel();
  const auto cancelled = outcomeOf(std::move(pending));

  EXPECT_EQ(done.text(), "done");
  ASSERT_TRUE(cancelled.errorAs<RequestError>());
  EXPECT_EQ(cancelled.errorAs<RequestError>()->kind, RequestErrorKind::cancel);
}

TEST(HttpClientTest, RedirectKeepsCredentialsOnlyWithinTheOrigin) {
  FakeHttpServer origin;
  FakeHttpServer elsewhere;
  origin.on("GET", "/same", FakeAnswer::redirect("/target"));
  origin.on("GET", "/target", FakeAnswer::text("same"));
  origin.on("GET", "/away", FakeAnswer::redirect(elsewhere.baseUrl() + "target"));
  elsewhere.on("GET", "/target", FakeAnswer::text("away"));
  HttpClient client;
  const auto withCredentials = [](const QUrl& url) {
    HttpRequest request = requestTo(url);
    request.headers.set("Authorization", "MediaBrowser Token=\"secret\"");
    request.headers.set("x-nd-authorization", "Bearer secret");
    request.headers.set("Cookie", "id=secret");
    request.headers.set("X-Custom-Auth", "secret");
    request.headers.set("Accept", "text/plain");
    request.extras.authHeaderNames = {"X-Custom-Auth"};
    return request;
  };

  const HttpResponse same = QCoro::waitFor(client.get(withCredentials(origin.url("same"))));
  const HttpResponse away = QCoro::waitFor(client.get(withCredentials(origin.url("away"))));

  EXPECT_EQ(same.text(), "same");
  EXPECT_EQ(origin.requestsTo("/target").first().header("Authorization"),
            "MediaBrowser Token=\"secret\"");
  EXPECT_EQ(away.text(), "away");
  EXPECT_EQ(away.url, QUrl(elsewhere.baseUrl() + "target"));
  const auto& received = elsewhere.requests().first();
  for (const char* name : {"Authorization", "x-nd-authorization", "Cookie", "X-Custom-Auth"}) {
    EXPECT_FALSE(received.header(name).has_value()) << name;
  }
  EXPECT_EQ(received.header("Accept"), "text/plain");
}

TEST(HttpClientTest, ARefusedRedirectIsARequestErrorAndABodyNeverLeavesItsOrigin) {
  FakeHttpServer origin;
  FakeHttpServer elsewhere;
  origin.on("GET", "/ftp", FakeAnswer::redirect("ftp://bob:SECRET@127.0.0.1/file"));
  origin.on("GET", "/file", FakeAnswer::redirect("file:///etc/passwd", 308));
  origin.on("POST", "/upload", FakeAnswer::redirect(elsewhere.baseUrl() + "target", 307));
  elsewhere.setFallback([](const auto&) { return FakeAnswer::text("taken"); });
  HttpClient client;
  HttpRequest upload = requestTo(origin.url("upload"));
  upload.body = QStringLiteral("private");

  const auto ftp = outcomeOf(client.get(requestTo(origin.url("ftp"))));
  const auto file = outcomeOf(client.get(requestTo(origin.url("file"))));
  const auto moved = outcomeOf(client.post(upload));

  for (const auto* refused : {&ftp, &file}) {
    const auto error = refused->errorAs<RequestError>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, RequestErrorKind::badResponse);
    EXPECT_TRUE(error->message.contains("was refused: only http and https")) << error->message.toStdString();
    EXPECT_FALSE(error->message.contains("SECRET"));
  }
  ASSERT_FALSE(moved.failed());
  ASSERT_EQ(elsewhere.requests().size(), 1);
  EXPECT_EQ(elsewhere.requests().first().method, "GET");
  EXPECT_TRUE(elsewhere.requests().first().body.isEmpty());
}

TEST(HttpClientTest, HeadGivesTheLastRedirectTarget) {
  FakeHttpServer server;
  server.on("HEAD", "/cover", FakeAnswer::redirect("/real.jpg"));
  server.on("HEAD", "/real.jpg", FakeAnswer::statusOnly(200));
  HttpClient client;

  const HttpResponse response = QCoro::waitFor(client.head(requestTo(server.url("cover"))));

  EXPECT_EQ(response.url.path(), "/real.jpg");
}

QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
}

struct DownloadTest : ::testing::Test {
  const QByteArray song = QByteArray(100000, 'x');
  FakeHttpServer server;
  QTemporaryDir dir;
  HttpClient client;

  void SetUp() override {
    server.on("GET", "/song.mp3", FakeAnswer::bytes(song).chunked(20000, 10ms));
    server.on("GET", "/gone.mp3", FakeAnswer::statusOnly(404));
    server.on("GET", "/cut.mp3", FakeAnswer::bytes(song).stallingAfter(30000));
    client.setTransferTimeout(300ms);
  }

  QString path(const QString& name) const { return dir.filePath(name); }
  testing::TaskOutcome<HttpResponse> download(const QString& from, const QString& to) {
    return outcomeOf(client.download(server.url(from), path(to)));
  }
};

TEST_F(DownloadTest, AFailedDownloadLeavesTheFileAsItWas) {
  writeFile(path("song.mp3"), "good");

  const auto missing = download("gone.mp3", "song.mp3");
  const auto cut = download("cut.mp3", "song.mp3");
  const auto absent = download("gone.mp3", "new.mp3");

  EXPECT_EQ(missing.errorAs<RequestError>()->status(), 404);
  EXPECT_EQ(cut.errorAs<RequestError>()->kind, RequestErrorKind::receiveTimeout);
  EXPECT_TRUE(absent.failed());
  EXPECT_EQ(contentOf(path("song.mp3")), "good");
  EXPECT_FALSE(QFile::exists(path("new.mp3")));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"song.mp3"}) << "no partial file is left";
  const auto complete = download("song.mp3", "song.mp3");
  EXPECT_FALSE(complete.failed());
  EXPECT_EQ(contentOf(path("song.mp3")), song);
}

TEST_F(DownloadTest, ALinkAtTheFileOrItsPartialFileIsReplacedNotWrittenThrough) {
  writeFile(path("victim.txt"), "keep");
  ASSERT_TRUE(QFile::link(path("victim.txt"), path("linked.mp3")));
  ASSERT_TRUE(QFile::link(path("victim.txt"), path("other.mp3.part")));

  const auto linked = download("song.mp3", "linked.mp3");
  const auto other = download("song.mp3", "other.mp3");

  EXPECT_FALSE(linked.failed());
  EXPECT_FALSE(other.failed());
  EXPECT_EQ(contentOf(path("victim.txt")), "keep");
  EXPECT_FALSE(QFileInfo(path("linked.mp3")).isSymLink());
  EXPECT_EQ(contentOf(path("linked.mp3")), song);
  EXPECT_EQ(contentOf(path("other.mp3")), song);
  EXPECT_FALSE(QFileInfo::exists(path("other.mp3.part")));
}

// A folder that other programs share: their files, and their downloads under way, keep their
// names; the download takes the next free one, also when its own name was taken meanwhile.
TEST_F(DownloadTest, ADownloadIntoASharedFolderReplacesNothingAndTakesTheNextFreeName) {
  writeFile(path("T.mp3.part"), "another program's download");
  QObject context;
  QObject::connect(&server, &FakeHttpServer::requestReceived, &context,
                   [this] { writeFile(path("T (2).mp3"), "appeared meanwhile"); });
  HttpRequest request = requestTo(server.url("song.mp3"));
  request.responseType = ResponseType::bytes;
  request.saveToFreeFile = [this](int n) { return path(n == 1 ? QString("T.mp3") : QString("T (%1).mp3").arg(n)); };

  const auto saved = outcomeOf(client.get(request));

  ASSERT_FALSE(saved.failed());
  EXPECT_EQ(saved.value->savedFile, path("T (3).mp3"));
  EXPECT_EQ(contentOf(path("T (3).mp3")), song);
  EXPECT_EQ(contentOf(path("T.mp3.part")), "another program's download");
  EXPECT_EQ(contentOf(path("T (2).mp3")), "appeared meanwhile");
  const QStringList files{"T (2).mp3", "T (3).mp3", "T.mp3.part"};
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), files) << "no partial file of its own is left";

  // A file the request's own check refuses takes no name and leaves nothing behind.
  QObject::disconnect(&server, nullptr, &context, nullptr);
  request.checkSavedFile = [](const HttpResponse&, const QString& written) {
    return QFileInfo::exists(written) ? std::optional<QString>("not the song") : std::nullopt;
  };
  const auto refused = outcomeOf(client.get(request));

  ASSERT_TRUE(refused.errorAs<RequestError>());
  EXPECT_EQ(refused.errorAs<RequestError>()->message, "not the song");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), files);
}

TEST(HttpClientTest, AnAnswerReadIntoMemoryIsCappedButADownloadIsNot) {
  const QByteArray huge(kMaxAnswerBodyBytes + 1, 'x');
  FakeHttpServer server;
  server.on("GET", "/sized", FakeAnswer::bytes(huge));
  server.on("GET", "/unsized", FakeAnswer::bytes(huge).withoutLength());
  QTemporaryDir dir;
  HttpClient client;

  const auto sized = outcomeOf(client.get(requestTo(server.url("sized"))));
  const auto unsized = outcomeOf(client.get(requestTo(server.url("unsized"))));
  const auto download = outcomeOf(client.download(server.url("unsized"), dir.filePath("big.bin")));

  for (const auto* outcome : {&sized, &unsized}) {
    const auto error = outcome->errorAs<RequestError>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, RequestErrorKind::badResponse);
    EXPECT_TRUE(error->message.contains("larger than 67108864 bytes")) << error->message.toStdString();
  }
  EXPECT_FALSE(download.failed());
  EXPECT_EQ(QFileInfo(dir.filePath("big.bin")).size(), huge.size());
}

TEST(HttpClientTest, AHostileJsonAnswerIsABadResponseThatNeitherQuotesNorCopiesIt) {
  FakeHttpServer server;
  server.on("GET", "/deep", FakeAnswer::json(QByteArray(100000, '[') + QByteArray(100000, ']')));
  server.on("GET", "/cut", FakeAnswer::json(R"({"token":"SECRET")"));
  HttpClient client;

  const auto deep = outcomeOf(client.get(requestTo(server.url("deep"))));
  const auto cut = outcomeOf(client.get(requestTo(server.url("cut"))));

  for (const auto* outcome : {&deep, &cut}) {
    const auto error = outcome->errorAs<RequestError>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, RequestErrorKind::badResponse);
    EXPECT_TRUE(error->message.startsWith("The answer is not valid JSON")) << error->message.toStdString();
    EXPECT_FALSE(error->toString().contains("SECRET"));
    ASSERT_TRUE(error->response);
    const RequestError copy = *error;
    EXPECT_EQ(copy.response.get(), error->response.get()) << "copies share the one answer";
  }
  EXPECT_TRUE(deep.errorAs<RequestError>()->message.contains("nested deeper than 512"));
}

TEST(HttpClientTest, AClientThatGoesAwayEndsItsRequestsWithACancel) {
  FakeHttpServer server;
  server.on("GET", "/never", FakeAnswer::statusOnly(200).stalled());
  auto client = std::make_unique<HttpClient>();
  QEventLoop arrived;
  QObject::connect(&server, &FakeHttpServer::requestReceived, &arrived, &QEventLoop::quit);
  auto underWay = client->get(requestTo(server.url("never")));
  arrived.exec();

  client.reset();
  const auto outcome = testing::outcomeWithin(std::move(underWay), 5s);

  ASSERT_TRUE(outcome) << "the call must end";
  ASSERT_TRUE(outcome->errorAs<RequestError>());
  EXPECT_EQ(outcome->errorAs<RequestError>()->kind, RequestErrorKind::cancel);
}

TEST(HttpClientTest, TheGeneralClientEndsStalledAnswersAsTheServerClientDoes) {
  EXPECT_EQ(generalHttpClient().transferTimeout(), kAnswerStallTimeout);
  EXPECT_EQ(kAnswerStallTimeout, 30s);
}

// A network's worker thread that outlived the application object went on dispatching while
// the process's end tore Qt down, and crashed there (or hung in the sanitizer's report). The
// general client lives as long as the process: this test binary, run as a child, makes a request
// through it and counts the network threads left once the application object is gone.
TEST(HttpClientTest, AClientForTheWholeProcessLeavesNoNetworkThreadPastTheApplication) {
  QProcess child;
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_also_run_disabled_tests",
               "--gtest_filter=HttpClientChild.DISABLED_RequestsThenCountsTheNetworkThreadsAtExit"});
  ASSERT_TRUE(child.waitForFinished(60000));
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

int networkThreadsAlive() {
  int count = 0;
  for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile name("/proc/self/task/" + task + "/comm");
    count += name.open(QIODevice::ReadOnly) && name.readAll().startsWith("QNetworkAccessM") ? 1 : 0;
  }
  return count;
}

TEST(HttpClientChild, DISABLED_RequestsThenCountsTheNetworkThreadsAtExit) {
  FakeHttpServer server;
  server.on("GET", "/ping", FakeAnswer::text("pong"));
  EXPECT_EQ(QCoro::waitFor(generalHttpClient().get(requestTo(server.url("ping")))).status, 200);
  ASSERT_EQ(networkThreadsAlive(), 1) << "the request ran on the network's worker thread";
  // Runs after main has returned and the application object is gone.
  std::atexit([] {
    if (networkThreadsAlive() != 0) {
      _exit(3);
    }
  });
}

}  // namespace
}  // namespace lirafon

namespace lirafon {
namespace {

TEST(HttpClientTest, ConnectTimeoutDoesNotLimitASlowAnswerToAPost) {
  testing::FakeHttpServer server;
  server.on("POST", "/slow", testing::FakeAnswer::text("late").delayed(std::chrono::milliseconds(500)));
  HttpClient client;
  client.setConnectTimeout(std::chrono::milliseconds(200));
  HttpRequest empty = requestTo(server.url("slow"));
  HttpRequest withBody = requestTo(server.url("slow"));
  withBody.body = QStringLiteral("x");

  const auto emptyOutcome = testing::outcomeOf(client.post(empty));
  const auto bodyOutcome = testing::outcomeOf(client.post(withBody));

  EXPECT_FALSE(emptyOutcome.failed());
  EXPECT_EQ(server.requests().first().header("content-length"), "0");
  EXPECT_FALSE(bodyOutcome.failed());
}

}  // namespace
}  // namespace lirafon
