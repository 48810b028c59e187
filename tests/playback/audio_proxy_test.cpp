#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "signal_record.h"

#include "playback/audio_proxy.h"
#include "playback/audio_proxy_headers.h"
#include "servers/http_client.h"
#include "support/fake_http_server.h"
#include "support/log_capture.h"

namespace lirafon {
namespace {

using testing::FakeAnswer;
using testing::FakeHttpServer;

QByteArray bodyOf(qsizetype size) {
  QByteArray body(size, Qt::Uninitialized);
  for (qsizetype i = 0; i < size; ++i) {
    body[i] = static_cast<char>('a' + i % 23);
  }
  return body;
}

// Runs the event loop for a while, so both ends of the connections of a test move.
void runLoopFor(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

QByteArray gzipped(const QByteArray& bytes) {
  QProcess gzip;
  gzip.start(QStringLiteral("gzip"), {QStringLiteral("-c")});
  gzip.write(bytes);
  gzip.closeWriteChannel();
  gzip.waitForFinished();
  return gzip.readAllStandardOutput();
}

// One raw answer from the player's side of the proxy.
struct PlayerAnswer {
  QByteArray head;
  QByteArray body;

  bool hasHeaderLine(const QByteArray& line) const { return head.contains("\r\n" + line + "\r\n"); }
  int status() const { return head.mid(9, 3).toInt(); }
};

// Sends `request` to the proxy as libmpv would and reads the answer until the proxy closes. The
// loop runs all along: the proxy lives on this thread and must accept while the player waits.
PlayerAnswer exchangeWith(quint16 port, const QByteArray& request) {
  QTcpSocket socket;
  QByteArray all;
  QEventLoop loop;
  QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(request); });
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] { all += socket.readAll(); });
  QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
  QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  socket.connectToHost(QHostAddress::LocalHost, port);
  loop.exec();
  all += socket.readAll();
  const qsizetype end = all.indexOf("\r\n\r\n");
  return {all.left(end + 2), all.mid(end + 4)};
}

QByteArray getRequest(const QUrl& url, const QByteArray& extraHeaders = {}, const QByteArray& method = "GET") {
  return method + ' ' + url.path().toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(url.port()) +
         "\r\n" + extraHeaders + "\r\n";
}

class AudioProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    cacheFolder_ = dir_.filePath(QStringLiteral("songs"));
    QDir().mkpath(cacheFolder_);
    makeProxy();
  }

  void makeProxy() {
    AudioProxyConfig config;
    config.audioCacheFolder = cacheFolder_;
    config.cacheFileOf = [this](const AudioInfo& song) { return cacheFolder_ + u'/' + song.id + QStringLiteral(".mp3"); };
    config.currentUpstream = [this] { return ProxyUpstream{server_, hostUrl_}; };
    config.headDeadline = headDeadline_;
    config.keepStreamedFiles = [this] { return keepFiles_; };
    config.client = &client_;
    proxy_ = std::make_unique<AudioProxy>(config);
    ASSERT_TRUE(proxy_->start());
  }

  AudioInfo song(const QString& id) const {
    AudioInfo info;
    info.id = id;
    info.title = QStringLiteral("Song ") + id;
    return info;
  }

  QUrl streamOf(const QString& id, const HttpHeaders& mediaHeaders = {}) {
    return proxy_->urlFor(song(id), hostUrl_ + QStringLiteral("rest/stream.view?id=") + id + QStringLiteral("&t=secret"),
                          mediaHeaders);
  }

  QString cacheFile(const QString& id) const { return cacheFolder_ + u'/' + id + QStringLiteral(".mp3"); }

  QStringList cacheEntries() const {
    return QDir(cacheFolder_).entryList(QDir::Files | QDir::Hidden | QDir::System);
  }

  QTemporaryDir dir_;
  QString cacheFolder_;
  FakeHttpServer upstream_;
  // The signed-in server and its address.
  std::shared_ptr<const void> server_ = std::make_shared<int>(1);
  QString hostUrl_ = upstream_.baseUrl();
  std::chrono::milliseconds headDeadline_ = AudioProxyConfig().headDeadline;
  bool keepFiles_ = true;
  HttpClient client_;
  std::unique_ptr<AudioProxy> proxy_;
};

TEST_F(AudioProxyTest, RelaysTheWholeBodyAndCachesItUnderItsFinalName) {
  const QByteArray body = bodyOf(300000);
  upstream_.on("GET", "/rest/stream.view", FakeAnswer::bytes(body).withHeader("Accept-Ranges", "bytes"));
  testing::SignalRecord completed(proxy_.get(), &AudioProxy::cacheFileCompleted);

  const QUrl url = streamOf(QStringLiteral("7"), {{QStringLiteral("Authorization"), QStringLiteral("Bearer media")}});
  EXPECT_EQ(url.host(), QStringLiteral("127.0.0.1"));
  EXPECT_FALSE(url.toString().contains(QStringLiteral("secret")));
  const PlayerAnswer answer = exchangeWith(
      url.port(), getRequest(url, "Range: bytes=0-\r\nX-Lirafon-SavePath: /tmp/elsewhere.mp3\r\n"
                                  "X-Lirafon-AudioId: 9\r\nConnection: keep-alive, X-Drop\r\nX-Drop: 1\r\n"
                                  "Accept-Encoding: identity\r\nUser-Agent: libmpv\r\nAccept: */*\r\n"
                                  "Cookie: session=local\r\nX-Forwarded-For: 10.0.0.1\r\nIcy-MetaData: 1\r\n"
                                  "Authorization: Basic bG9jYWw=\r\n"));

  EXPECT_EQ(answer.status(), 200);
  EXPECT_EQ(answer.body, body);
  EXPECT_TRUE(answer.hasHeaderLine("Accept-Ranges: bytes"));
  EXPECT_TRUE(answer.hasHeaderLine("Connection: close"));
  ASSERT_EQ(upstream_.requests().size(), 1);
  const auto& sent = upstream_.requests().first();
  EXPECT_EQ(sent.queryValue(QStringLiteral("t")), QStringLiteral("secret"));
  EXPECT_EQ(sent.header(QStringLiteral("Authorization")), QStringLiteral("Bearer media"));
  EXPECT_EQ(sent.header(QStringLiteral("User-Agent")), QStringLiteral("libmpv"));
  EXPECT_EQ(sent.header(QStringLiteral("Host")), QStringLiteral("127.0.0.1:%1").arg(upstream_.port()));
  EXPECT_EQ(sent.header(QStringLiteral("Accept")), QStringLiteral("*/*"));
  // Only what a stream needs goes on: a local process's cookies, credentials and other headers
  // stay here; the song's own media headers win.
  for (const char* name : {"Range", "X-Lirafon-SavePath", "X-Lirafon-AudioId", "X-Drop", "Cookie", "X-Forwarded-For",
                           "Icy-MetaData"}) {
    EXPECT_FALSE(sent.header(QString::fromLatin1(name))) << name;
  }
  EXPECT_NE(sent.header(QStringLiteral("Connection")).value_or(QString()), QStringLiteral("keep-alive, X-Drop"));

  ASSERT_TRUE(completed.reach(1, 5000));
  EXPECT_EQ(completed.first().at(0).toString(), QStringLiteral("7"));
  QFile cached(cacheFile(QStringLiteral("7")));
  ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
  EXPECT_EQ(cached.readAll(), body);
  EXPECT_EQ(cacheEntries(), QStringList{QStringLiteral("7.mp3")});
  EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/elsewhere.mp3")));
}

TEST_F(AudioProxyTest, ABodyWithoutALengthReachesThePlayerButNeverTheCache) {
  // Without a length the end of the connection ends the body: one cut at 30,000 bytes looks
  // just like a whole one.
  const QByteArray body = bodyOf(30000);
  upstream_.on("GET", "/rest/stream.view", FakeAnswer::bytes(body).withoutLength());
  testing::SignalRecord completed(proxy_.get(), &AudioProxy::cacheFileCompleted);
  const QUrl url = streamOf(QStringLiteral("20"));
  EXPECT_EQ(exchangeWith(url.port(), getRequest(url)).body, body);
  EXPECT_FALSE(completed.wait(300));
  EXPECT_TRUE(cacheEntries().isEmpty()) << cacheEntries().join(u',').toStdString();
}

TEST_F(AudioProxyTest, AStreamedFileIsRemovedWhenStreamedFilesAreNotKept) {
  keepFiles_ = false;
  upstream_.on("GET", "/rest/stream.view", FakeAnswer::bytes(bodyOf(1000)));
  testing::SignalRecord completed(proxy_.get(), &AudioProxy::cacheFileCompleted);
  const QUrl url = streamOf(QStringLiteral("8"));
  EXPECT_EQ(exchangeWith(url.port(), getRequest(url)).body.size(), 1000);
  ASSERT_TRUE(completed.reach(1, 5000));
  EXPECT_TRUE(cacheEntries().isEmpty());
}

// A server that cannot make the stream (no transcoder for the format) says so with status 200
// and its error envelope; error pages of other kinds and of proxies in front come the same way.
// The player hears what the server said, but nothing of it is kept as the song's audio.
TEST_F(AudioProxyTest, AMessageInPlaceOfTheAudioReachesThePlayerButNeverTheCache) {
  testing::LogCapture log;
  const struct {
    const char* name;
    FakeAnswer answer;
    const char* logged;
  } cases[] = {
      {"Subsonic envelope",
       FakeAnswer::xml(R"(<subsonic-response status="failed" version="1.16.1" xmlns="http://subsonic.org/restapi">)"
                       R"(<error code="0" message="No way to transcode from flac to opus"/></subsonic-response>)"),
       "缓存失败：the server answered text/xml; charset=utf-8 instead of audio"},
      {"JSON error", FakeAnswer::json(R"({"error":"transcoding failed"})"), "instead of audio"},
      {"proxy page", FakeAnswer::bytes("<html><body>Bad gateway</body></html>").withHeader("Content-Type", "text/html"),
       "缓存失败：the server answered text/html instead of audio"},
  };
  int song = 30;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    upstream_.on("GET", "/rest/stream.view", c.answer);
    testing::SignalRecord completed(proxy_.get(), &AudioProxy::cacheFileCompleted);
    const QUrl url = streamOf(QString::number(++song));
    const PlayerAnswer answer = exchangeWith(url.port(), getRequest(url, "Range: bytes=0-\r\n"));
    EXPECT_EQ(answer.status(), 200);
    EXPECT_FALSE(answer.body.isEmpty());
    EXPECT_FALSE(completed.wait(300));
    EXPECT_TRUE(cacheEntries().isEmpty()) << cacheEntries().join(u',').toStdString();
    EXPECT_TRUE(log.text().contains(QString::fromUtf8(c.logged))) << log.text().toStdString();
  }
}

TEST_F(AudioProxyTest, APartialRangeIsAnsweredButNotCached) {
  upstream_.on("GET", "/rest/stream.view", [](const testing::ReceivedRequest& request) {
    EXPECT_EQ(request.header(QStringLiteral("Range")), QStringLiteral("bytes=100-"));
    return FakeAnswer::bytes(bodyOf(200), 206).withHeader("Content-Range", "bytes 100-299/300");
  });
  const QUrl url = streamOf(QStringLiteral("9"));
  const PlayerAnswer answer = exchangeWith(url.port(), getRequest(url, "Range: bytes=100-\r\n"));
  EXPECT_EQ(answer.status(), 206);
  EXPECT_TRUE(answer.hasHeaderLine("Content-Range: bytes 100-299/300"));
  EXPECT_EQ(answer.body.size(), 200);
  EXPECT_TRUE(cacheEntries().isEmpty());
}

TEST_F(AudioProxyTest, AGzipAnswerArrivesDecodedWithTheWarningButIsNotCached) {
  const QByteArray body = bodyOf(5000);
  upstream_.on("GET", "/rest/stream.view",
               FakeAnswer::bytes(gzipped(body)).withHeader("Content-Encoding", "gzip").withHeader("Warning", "199 - old"));
  testing::SignalRecord completed(proxy_.get(), &AudioProxy::cacheFileCompleted);
  const QUrl url = streamOf(QStringLiteral("10"));
  const PlayerAnswer answer = exchangeWith(url.port(), getRequest(url));
  EXPECT_EQ(answer.body, body);
  EXPECT_FALSE(answer.head.toLower().contains("content-encoding"));
  EXPECT_FALSE(answer.head.toLower().contains("content-length"));
  EXPECT_TRUE(answer.hasHeaderLine("warning: 199 - old, " + kGzipDecodedWarning.toLatin1()));
  // Decoded, the body has no announced length left to prove it whole.
  EXPECT_FALSE(completed.wait(300));
  EXPECT_TRUE(cacheEntries().isEmpty());
}

TEST_F(AudioProxyTest, RedirectsWithinTheServerComeBackThroughTheProxy) {
  upstream_.on("GET", "/rest/stream.view", FakeAnswer::redirect(QStringLiteral("/media/7.mp3?sig=1")));
  upstream_.on("GET", "/media/7.mp3", FakeAnswer::bytes(bodyOf(400)));
  const QUrl url = streamOf(QStringLiteral("7"));
  const PlayerAnswer first = exchangeWith(url.port(), getRequest(url));
  EXPECT_EQ(first.status(), 302);
  const qsizetype at = first.head.toLower().indexOf("location: ");
  const QByteArray location = first.head.mid(at + 10, first.head.indexOf("\r\n", at) - at - 10);
  ASSERT_TRUE(location.startsWith("/s/")) << location.constData();
  QUrl next = url;
  next.setPath(QString::fromLatin1(location));
  const PlayerAnswer second = exchangeWith(url.port(), getRequest(next));
  EXPECT_EQ(second.body.size(), 400);
  EXPECT_EQ(upstream_.requestsTo(QStringLiteral("/media/7.mp3")).first().queryValue(QStringLiteral("sig")),
            QStringLiteral("1"));

  upstream_.on("GET", "/rest/stream.view", FakeAnswer::redirect(QStringLiteral("https://cdn.example/7.mp3")));
  const QUrl again = streamOf(QStringLiteral("7"));
  EXPECT_TRUE(exchangeWith(again.port(), getRequest(again)).hasHeaderLine("location: https://cdn.example/7.mp3"));
}

TEST_F(AudioProxyTest, RefusesUnknownTokensForeignHostsAndOtherMethods) {
  upstream_.on("*", "/rest/stream.view", FakeAnswer::bytes(bodyOf(10)));
  const QUrl url = streamOf(QStringLiteral("7"));
  const QByteArray port = QByteArray::number(url.port());
  struct Case {
    QByteArray request;
    int status;
  };
  const QList<Case> cases = {
      {"GET /s/0123456789abcdef0123456789abcdef HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n", 403},
      {"GET /rest/stream.view?id=7 HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n", 403},
      {"GET " + url.path().toLatin1() + " HTTP/1.1\r\nHost: evil.example:" + port + "\r\n\r\n", 403},
      {"GET " + url.path().toLatin1() + " HTTP/1.1\r\n\r\n", 403},
      {"POST " + url.path().toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nContent-Length: 0\r\n\r\n", 405},
      {"nonsense\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nX: " + QByteArray(kMaxProxyRequestHeadBytes, 'x'), 431},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exchangeWith(url.port(), c.request).status(), c.status) << c.request.left(60).constData();
  }
  EXPECT_TRUE(upstream_.requests().isEmpty());

  const PlayerAnswer head = exchangeWith(url.port(), getRequest(url, {}, "HEAD"));
  EXPECT_EQ(head.status(), 200);
  EXPECT_TRUE(head.body.isEmpty());
  EXPECT_TRUE(cacheEntries().isEmpty());
}

TEST_F(AudioProxyTest, AHostileSongIdNeverLeadsOutOfTheCacheFolder) {
  upstream_.on("GET", "/rest/stream.view", FakeAnswer::bytes(bodyOf(100)));
  const QUrl url = proxy_->urlFor(song(QStringLiteral("../../escaped")), hostUrl_ + QStringLiteral("rest/stream.view?id=x"), {});
  EXPECT_EQ(exchangeWith(url.port(), getRequest(url)).body.size(), 100);
  EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("../escaped.mp3"))));
  EXPECT_FALSE(QFile::exists(QDir(cacheFolder_).absoluteFilePath(QStringLiteral("../../escaped.mp3"))));
  EXPECT_TRUE(cacheEntries().isEmpty());
}

TEST_F(AudioProxyTest, WithoutAServerThePlayerGetsABadGateway) {
  hostUrl_.clear();
  const QUrl url = streamOf(QStringLiteral("7"));
  EXPECT_EQ(exchangeWith(url.port(), getRequest(url)).status(), 502);
}

// An upstream that announces a length, sends part of the body and drops the connection.
class DroppingUpstream : public QTcpServer {
 public:
  DroppingUpstream() {
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
      QTcpSocket* socket = nextPendingConnection();
      connect(socket, &QTcpSocket::readyRead, socket, [socket] {
        socket->readAll();
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + bodyOf(30000));
        socket->flush();
        socket->disconnectFromHost();
      });
    });
  }
};

TEST_F(AudioProxyTest, ADroppedUpstreamLeavesNoFinalFileAndNoPartialFile) {
  DroppingUpstream dropping;
  hostUrl_ = QStringLiteral("http://127.0.0.1:%1/").arg(dropping.serverPort());
  const QUrl url = streamOf(QStringLiteral("11"));
  const PlayerAnswer answer = exchangeWith(url.port(), getRequest(url));
  EXPECT_EQ(answer.status(), 200);
  EXPECT_LT(answer.body.size(), 100000);
  QCoreApplication::processEvents();
  EXPECT_TRUE(cacheEntries().isEmpty()) << cacheEntries().join(u',').toStdString();
}

TEST_F(AudioProxyTest, StartingRemovesPartialFilesOfAnEarlierRun) {
  QFile leftover(cacheFolder_ + QStringLiteral("/5.mp3.part"));
  ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
  leftover.close();
  QFile whole(cacheFolder_ + QStringLiteral("/6.mp3"));
  ASSERT_TRUE(whole.open(QIODevice::WriteOnly));
  whole.close();
  makeProxy();
  EXPECT_EQ(cacheEntries(), QStringList{QStringLiteral("6.mp3")});
}

TEST_F(AudioProxyTest, ThePlayerLeavingEarlyStillCompletesTheCacheFile) {
  const QByteArray body = bodyOf(4 * 1024 * 1024);
  upstream_.on("GET", "/rest/stream.view", FakeAnswer::bytes(body).chunked(256 * 1024, std::chrono::milliseconds(5)));
  testing::SignalRecord completed(proxy_.get(), &AudioProxy::cacheFileCompleted);
  const QUrl url = streamOf(QStringLiteral("12"));
  {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, url.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write(getRequest(url));
    testing::SignalRecord arrived(static_cast<QIODevice*>(&socket), &QIODevice::readyRead);
    ASSERT_TRUE(arrived.reach(1, 5000));
    socket.abort();
  }
  ASSERT_TRUE(completed.reach(1, 10000));
  EXPECT_EQ(QFileInfo(cacheFile(QStringLiteral("12"))).size(), body.size());
}

// Raises the process's descriptor limit to `count` for a test, and back.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(rlim_t count) {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit raised = saved_;
    raised.rlim_cur = std::min(count, saved_.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &raised);
  }
  ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
  rlim_t current() const {
    rlimit now{};
    ::getrlimit(RLIMIT_NOFILE, &now);
    return now.rlim_cur;
  }

 private:
  rlimit saved_{};
};

TEST_F(AudioProxyTest, ThousandsOfIdleConnectionsLeaveRoomForAStream) {
  // Any local process can open connections that never send a whole request. The test's own
  // ends of them count against the same limit: there is room for them and a few hundred more,
  // not for the proxy to keep them all.
  constexpr int kIdle = 3000;
  const DescriptorLimit limit(kIdle + 300);
  if (limit.current() < kIdle + 300) {
    GTEST_SKIP() << "the hard descriptor limit is " << limit.current();
  }
  upstream_.on("GET", "/rest/stream.view", FakeAnswer::bytes(bodyOf(20000)));
  const QUrl url = streamOf(QStringLiteral("7"));
  std::vector<std::unique_ptr<QTcpSocket>> idle;
  int connected = 0;
  // In batches the listen queue takes without dropping a connection attempt, so none of them
  // comes late, after the stream.
  for (int i = 0; i < kIdle; ++i) {
    auto& socket = idle.emplace_back(std::make_unique<QTcpSocket>());
    QObject::connect(socket.get(), &QTcpSocket::connected, [&connected, raw = socket.get()] {
      ++connected;
      raw->write("GET /s/ HTTP/1.1\r\n");
    });
    socket->connectToHost(QHostAddress::LocalHost, url.port());
    for (int wait = 0; (i + 1) % 25 == 0 && connected <= i && wait < 100; ++wait) {
      runLoopFor(10);
    }
  }
  runLoopFor(100);
  ASSERT_EQ(connected, kIdle);
  EXPECT_LE(proxy_->connectionCount(), AudioProxy::kMaxConnections);

  testing::SignalRecord completed(proxy_.get(), &AudioProxy::cacheFileCompleted);
  QElapsedTimer elapsed;
  elapsed.start();
  const PlayerAnswer answer = exchangeWith(url.port(), getRequest(url));
  EXPECT_EQ(answer.status(), 200);
  EXPECT_EQ(answer.body.size(), 20000);
  EXPECT_LT(elapsed.elapsed(), 5000);
  EXPECT_TRUE(completed.reach(1));
}

TEST_F(AudioProxyTest, AConnectionThatSendsNoWholeRequestIsClosedAtTheDeadline) {
  headDeadline_ = std::chrono::milliseconds(300);
  makeProxy();
  const QUrl url = streamOf(QStringLiteral("7"));
  QElapsedTimer elapsed;
  elapsed.start();
  const PlayerAnswer answer = exchangeWith(url.port(), "GET " + url.path().toLatin1() + " HTTP/1.1\r\n");
  EXPECT_EQ(answer.status(), 408);
  EXPECT_LT(elapsed.elapsed(), 5000);
  EXPECT_TRUE(upstream_.requests().isEmpty());
}

// An upstream that never ends its body, with or without announcing a length; it counts what it
// sent and notes when the proxy hung up.
class EndlessUpstream : public QTcpServer {
 public:
  explicit EndlessUpstream(std::optional<qint64> announced) {
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this, announced] {
      QTcpSocket* socket = nextPendingConnection();
      connect(socket, &QTcpSocket::disconnected, this, [this] { hungUp = true; });
      connect(socket, &QTcpSocket::readyRead, socket, [this, socket, announced] {
        socket->readAll();
        socket->write("HTTP/1.1 200 OK\r\n" +
                      (announced ? "Content-Length: " + QByteArray::number(*announced) + "\r\n" : QByteArray()) +
                      "\r\n");
        feed(socket);
      });
      connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { feed(socket); });
    });
  }
  QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }

  qint64 sent = 0;
  bool hungUp = false;

 private:
  void feed(QTcpSocket* socket) {
    if (socket->bytesToWrite() < 256 * 1024) {
      const QByteArray piece = bodyOf(64 * 1024);
      socket->write(piece);
      sent += piece.size();
    }
  }
};

TEST_F(AudioProxyTest, WithThePlayerGoneAnEndlessBodyIsReadNoFurtherThanItsAnnouncedLength) {
  struct Case {
    std::optional<qint64> announced;
    bool cached;
  };
  for (const Case& c : {Case{1'000'000, true}, Case{std::nullopt, false}}) {
    SCOPED_TRACE(c.announced ? "announced" : "unannounced");
    EndlessUpstream endless(c.announced);
    hostUrl_ = endless.url();
    const QString id = c.announced ? QStringLiteral("30") : QStringLiteral("31");
    const QUrl url = streamOf(id);
    {
      QTcpSocket player;
      player.connectToHost(QHostAddress::LocalHost, url.port());
      ASSERT_TRUE(player.waitForConnected(5000));
      player.write(getRequest(url));
      testing::SignalRecord arrived(static_cast<QIODevice*>(&player), &QIODevice::readyRead);
      ASSERT_TRUE(arrived.reach(1, 5000));
      player.abort();
    }
    // Read on without end, the proxy takes tens of megabytes a second.
    runLoopFor(3000);
    EXPECT_LT(endless.sent, 32 * 1024 * 1024) << "the proxy still reads";
    EXPECT_TRUE(endless.hungUp || c.announced) << "nobody wants the rest of an endless body";
    EXPECT_EQ(QFileInfo(cacheFile(id)).size(), c.cached ? 1'000'000 : 0);
    EXPECT_FALSE(QFile::exists(cacheFile(id) + QStringLiteral(".part")));
  }
}

// A transcoder writes its output as it goes and cannot announce a length: the server is
// producing the stream from the answer's head until its body has arrived. A file the server
// announces, a gzip body (whose length the decoding drops) and a HEAD are never being produced.
TEST_F(AudioProxyTest, AnAnswerWithoutALengthIsBeingProducedUntilItsBodyHasArrived) {
  struct Case {
    const char* id;
    FakeAnswer answer;
    QByteArray method;
    bool produced;
    bool cached;
  };
  const QByteArray body = bodyOf(40000);
  const std::chrono::milliseconds interval(10);
  const QList<Case> cases{
      {"unannounced", FakeAnswer::bytes(body).withoutLength().chunked(4000, interval), "GET", true, false},
      {"announced", FakeAnswer::bytes(body).chunked(4000, interval), "GET", false, true},
      {"gzip", FakeAnswer::bytes(gzipped(body)).withHeader("Content-Encoding", "gzip"), "GET", false, false},
      {"head", FakeAnswer::bytes(body).withoutLength(), "HEAD", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    upstream_.on("*", "/rest/stream.view", c.answer);
    const QString id = QString::fromLatin1(c.id);
    testing::SignalRecord changes(proxy_.get(), &AudioProxy::producingChanged);
    testing::SignalRecord completed(proxy_.get(), &AudioProxy::cacheFileCompleted);
    QElapsedTimer clock;
    QList<qint64> changedAt;
    QObject::connect(proxy_.get(), &AudioProxy::producingChanged, &changes, [&] { changedAt << clock.elapsed(); });
    const QUrl url = streamOf(id);
    clock.start();
    const PlayerAnswer answer = exchangeWith(url.port(), getRequest(url, {}, c.method));
    EXPECT_EQ(answer.status(), 200);
    const QList<QVariantList> expected =
        c.produced ? QList<QVariantList>{{id, true}, {id, false}} : QList<QVariantList>{};
    EXPECT_EQ(changes.all(), expected);
    if (c.produced && changedAt.size() == 2) {
      EXPECT_GE(changedAt[1] - changedAt[0], 5 * interval.count()) << "produced while the body came in";
    }
    EXPECT_FALSE(proxy_->isProducing(id));
    EXPECT_EQ(completed.reach(1, c.cached ? 5000 : 0), c.cached);
  }
}

TEST_F(AudioProxyTest, AProducedStreamEndsWithThePlayerThatLeftIt) {
  EndlessUpstream endless(std::nullopt);
  hostUrl_ = endless.url();
  testing::SignalRecord changes(proxy_.get(), &AudioProxy::producingChanged);
  const QUrl url = streamOf(QStringLiteral("40"));
  QTcpSocket player;
  player.connectToHost(QHostAddress::LocalHost, url.port());
  ASSERT_TRUE(player.waitForConnected(5000));
  player.write(getRequest(url));
  ASSERT_TRUE(changes.reach(1));
  EXPECT_TRUE(proxy_->isProducing(QStringLiteral("40")));
  player.abort();
  ASSERT_TRUE(changes.reach(2));
  EXPECT_EQ(changes.all().last(), (QVariantList{QStringLiteral("40"), false}));
  EXPECT_FALSE(proxy_->isProducing(QStringLiteral("40")));
}

TEST_F(AudioProxyTest, AStreamNeverReachesAnotherServerThanItsOwn) {
  upstream_.on("GET", "/rest/stream.view", FakeAnswer::bytes(bodyOf(100)));
  const QUrl ofFirst = streamOf(QStringLiteral("7"));

  // A new sign-in: another server is current now.
  FakeHttpServer second;
  second.on("GET", "/rest/stream.view", FakeAnswer::bytes(bodyOf(50)));
  server_ = std::make_shared<int>(2);
  hostUrl_ = second.baseUrl();
  EXPECT_EQ(exchangeWith(ofFirst.port(), getRequest(ofFirst)).status(), 403);
  EXPECT_TRUE(second.requests().isEmpty()) << "the first server's query and token stay here";
  EXPECT_TRUE(upstream_.requests().isEmpty());
  EXPECT_EQ(proxy_->streamCount(), 0) << "the first server's streams are forgotten";

  testing::SignalRecord completed(proxy_.get(), &AudioProxy::cacheFileCompleted);
  const QUrl ofSecond = streamOf(QStringLiteral("8"));
  EXPECT_EQ(exchangeWith(ofSecond.port(), getRequest(ofSecond)).body.size(), 50);
  EXPECT_TRUE(completed.reach(1));
}

TEST_F(AudioProxyTest, OnlyTheNewestStreamsAreKept) {
  upstream_.on("GET", "/rest/stream.view", FakeAnswer::bytes(bodyOf(100)));
  const QUrl oldest = streamOf(QStringLiteral("1"));
  QUrl newest;
  for (int i = 2; i <= 500; ++i) {
    newest = streamOf(QString::number(i));
  }
  EXPECT_EQ(proxy_->streamCount(), AudioProxy::kMaxStreams);
  EXPECT_EQ(exchangeWith(oldest.port(), getRequest(oldest)).status(), 403);
  testing::SignalRecord completed(proxy_.get(), &AudioProxy::cacheFileCompleted);
  EXPECT_EQ(exchangeWith(newest.port(), getRequest(newest)).body.size(), 100);
  EXPECT_TRUE(completed.reach(1));
}

TEST(AudioProxyHeadersTest, RedirectsWithinTheServerBaseBecomeRelative) {
  const QUrl base(QStringLiteral("https://host/music/"));
  const QUrl target(QStringLiteral("https://host/music/rest/stream.view?id=1"));
  EXPECT_EQ(redirectWithinBase(base, target, QStringLiteral("/music/media/a.mp3?x=1")), QStringLiteral("media/a.mp3?x=1"));
  EXPECT_EQ(redirectWithinBase(base, target, QStringLiteral("other.view")), QStringLiteral("rest/other.view"));
  EXPECT_EQ(redirectWithinBase(base, target, QStringLiteral("/elsewhere/a.mp3")), std::nullopt);
  EXPECT_EQ(redirectWithinBase(base, target, QStringLiteral("http://host/music/a.mp3")), std::nullopt);
  EXPECT_EQ(redirectWithinBase(base, target, QStringLiteral("https://host:443/music/a.mp3")), QStringLiteral("a.mp3"));
}

}  // namespace
}  // namespace lirafon
