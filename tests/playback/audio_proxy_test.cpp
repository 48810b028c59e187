#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "signal_record.h"

#include "playback/audio_proxy.h"
#include "playback/audio_proxy_headers.h"
#include "servers/http_client.h"
#include "support/fake_http_server.h"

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

// Sends `request` to the proxy as libmpv would and reads the answer until the proxy closes.
PlayerAnswer exchangeWith(quint16 port, const QByteArray& request) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  EXPECT_TRUE(socket.waitForConnected(5000));
  socket.write(request);
  QByteArray all;
  QEventLoop loop;
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] { all += socket.readAll(); });
  QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  if (socket.state() == QAbstractSocket::ConnectedState) {
    loop.exec();
  }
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
    config.currentHostUrl = [this] { return hostUrl_; };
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
  QString hostUrl_ = upstream_.baseUrl();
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
                                  "Accept-Encoding: identity\r\nUser-Agent: libmpv\r\n"));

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
  for (const char* name : {"Range", "X-Lirafon-SavePath", "X-Lirafon-AudioId", "X-Drop"}) {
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

TEST_F(AudioProxyTest, AStreamedFileIsRemovedWhenStreamedFilesAreNotKept) {
  keepFiles_ = false;
  upstream_.on("GET", "/rest/stream.view", FakeAnswer::bytes(bodyOf(1000)));
  testing::SignalRecord completed(proxy_.get(), &AudioProxy::cacheFileCompleted);
  const QUrl url = streamOf(QStringLiteral("8"));
  EXPECT_EQ(exchangeWith(url.port(), getRequest(url)).body.size(), 1000);
  ASSERT_TRUE(completed.reach(1, 5000));
  EXPECT_TRUE(cacheEntries().isEmpty());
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

TEST_F(AudioProxyTest, AGzipAnswerArrivesDecodedWithTheWarningAndIsCached) {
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
  ASSERT_TRUE(completed.reach(1, 5000));
  EXPECT_TRUE(QFile::exists(cacheFile(QStringLiteral("10"))));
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
