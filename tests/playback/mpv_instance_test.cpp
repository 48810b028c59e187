/*
 * Drives libmpv through MpvInstance and checks what its getters and signals tell of local files,
 * loopback HTTP and HTTPS streams, and songs that fail to open. The fixture makes a 3 s tone,
 * which a test opens as a file or hands to a local server to send. A SignalRecord has to exist
 * before the step whose signals it should catch; the test then waits on it with a time limit and
 * compares the getters. The last test needs no player: it checks how maskedAddressesIn hides
 * credentials in texts that quote an address.
 */
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "signal_record.h"

#include "generated_audio.h"
#include "playback/audio_proxy.h"
#include "playback/mpv_instance.h"
#include "servers/http_client.h"
#include "support/fake_http_server.h"

namespace lirafon {
namespace {

using namespace std::chrono_literals;

// The null output plays no sound, and untimed it does not hold playback to real time, so the 3 s
// tone ends as fast as it decodes. Tests that depend on real timing or on a sound device build
// their own MpvInstance instead.
const MpvOptions kSilentFast = {{"ao", "null"}, {"ao-null-untimed", "yes"}};

// Members are destroyed in reverse order: `mpv_` goes first, while the tone it may still hold open
// exists, and `dir_` removes the files last.
class MpvInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // An empty path means that no tone was made. A fatal failure in SetUp keeps the test body from
    // running, so the tests can rely on the file.
    tone_ = testing::generateTone(dir_.filePath(QStringLiteral("tone.mp3")), 3.0);
    ASSERT_FALSE(tone_.isEmpty());
  }

  // Sets no duration on the song, so the 3 s a test reads back has to come from the file itself.
  MediaSource fileSource(const QString& id) const {
    AudioInfo song;
    song.id = id;
    return {tone_, {}, song};
  }

  QTemporaryDir dir_;
  QString tone_;
  MpvInstance mpv_{QStringLiteral("Lirafon"), kSilentFast};
};

TEST_F(MpvInstanceTest, AFilePlaysToItsEndAndStaysLoaded) {
  testing::SignalRecord completed(&mpv_, &MpvInstance::completed);
  testing::SignalRecord durations(&mpv_, &MpvInstance::durationChanged);
  testing::SignalRecord positions(&mpv_, &MpvInstance::positionChanged);
  mpv_.open(fileSource(QStringLiteral("1")), true);
  // Checked with no wait after open(): playing() has to tell the intent at once, before libmpv has
  // loaded anything.
  EXPECT_TRUE(mpv_.playing());
  ASSERT_TRUE(completed.reach(1, 10000));
  // The count is in microseconds, so 1e6 turns it into seconds. The tolerance of 0.1 s leaves room
  // for the padding an MP3 encoder adds.
  EXPECT_NEAR(static_cast<double>(mpv_.duration().count()) / 1e6, 3.0, 0.1);
  EXPECT_GE(durations.count(), 1);
  EXPECT_GE(positions.count(), 1);
  // Reaching the end does not unload the song; only the stop() below clears media().
  ASSERT_TRUE(mpv_.media());
  EXPECT_EQ(mpv_.media()->audioInfo.id, QStringLiteral("1"));
  mpv_.stop();
  EXPECT_FALSE(mpv_.media());
  EXPECT_FALSE(mpv_.playing());
}

TEST_F(MpvInstanceTest, OpenedPausedItSeeksWithoutPlaying) {
  testing::SignalRecord positions(&mpv_, &MpvInstance::positionChanged);
  mpv_.open(fileSource(QStringLiteral("1")), false);
  // Sent right after open(), when the file may not be loaded yet: the place must be kept until
  // libmpv can go there.
  mpv_.seek(1500ms);
  // Reports may still tell an earlier place, so this polls until one is within 50 ms of the
  // target, for at most 50 × 200 ms = 10 s.
  for (int i = 0; i < 50 && std::chrono::abs(mpv_.position() - 1500ms) > 50ms; ++i) {
    positions.wait(200);
  }
  EXPECT_NEAR(static_cast<double>(mpv_.position().count()) / 1e3, 1500.0, 50.0);
  EXPECT_FALSE(mpv_.playing());
}

TEST_F(MpvInstanceTest, ALoopedFileReportsNoEnd) {
  testing::SignalRecord completed(&mpv_, &MpvInstance::completed);
  testing::SignalRecord positions(&mpv_, &MpvInstance::positionChanged);
  // Set before the open, so that the first pass already loops and no end slips through.
  mpv_.setLoopFile(true);
  mpv_.open(fileSource(QStringLiteral("1")), true);
  // Played past the end of the 3 s tone more than once: the position came back to the start.
  std::chrono::microseconds highest{0};
  bool wrapped = false;
  for (int i = 0; i < 400 && !wrapped; ++i) {
    positions.wait(100);
    // Asks for a fall from above 2 s to below 1 s, such as 2.6 s followed by 0.2 s, so that a
    // small step backwards does not count as a new pass.
    wrapped = highest > 2s && mpv_.position() < 1s;
    highest = std::max(highest, mpv_.position());
  }
  EXPECT_TRUE(wrapped);
  EXPECT_EQ(completed.count(), 0);
}

TEST_F(MpvInstanceTest, VolumeAndSpeedReachLibmpv) {
  mpv_.setVolume(0.49);
  EXPECT_NEAR(mpv_.volume(), 0.49, 1e-9);
  mpv_.setSpeed(1.5);
  // A speed of 0 must not take hold: the loop below waits for libmpv to report 1.5, the value set
  // before it.
  mpv_.setSpeed(0.0);
  testing::SignalRecord positions(&mpv_, &MpvInstance::positionChanged);
  mpv_.open(fileSource(QStringLiteral("1")), false);
  // libmpv tells its rate with the events of the opened file.
  for (int i = 0; i < 50 && mpv_.speed() != 1.5; ++i) {
    positions.wait(100);
  }
  EXPECT_DOUBLE_EQ(mpv_.speed(), 1.5);
}

TEST_F(MpvInstanceTest, AStreamPlaysThroughTheProxy) {
  QFile file(tone_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  testing::FakeHttpServer upstream;
  upstream.on("GET", "/rest/stream.view",
              testing::FakeAnswer::bytes(file.readAll()).withHeader("Content-Type", "audio/mpeg"));
  HttpClient client;
  const QString cacheFolder = dir_.filePath(QStringLiteral("songs"));
  QDir().mkpath(cacheFolder);
  const auto server = std::make_shared<int>(1);
  // The functions capture the locals by reference. Those are declared before the proxy and so
  // outlive it. For the song "5" the cache file is 5.mp3 in the songs folder, the path whose size
  // is compared at the end.
  AudioProxyConfig config{cacheFolder, [&](const AudioInfo& s) { return cacheFolder + u'/' + s.id + ".mp3"; },
                          [&] { return ProxyUpstream{server, upstream.baseUrl()}; }, [] { return true; }, &client};
  AudioProxy proxy(config);
  ASSERT_TRUE(proxy.start());
  AudioInfo song;
  song.id = QStringLiteral("5");
  testing::SignalRecord completed(&mpv_, &MpvInstance::completed);
  testing::SignalRecord cached(&proxy, &AudioProxy::cacheFileCompleted);
  mpv_.open({proxy.urlFor(song, upstream.baseUrl() + "rest/stream.view?id=5&t=secret", {}).toString(), {}, song}, true);
  ASSERT_TRUE(completed.reach(1, 15000));
  // Waited for separately, since the end of playback and the finished cache file are reported by
  // two different objects.
  ASSERT_TRUE(cached.reach(1, 5000));
  // Equal sizes show that the whole body reached the cache, not just the part that was played
  // first.
  EXPECT_EQ(QFileInfo(cacheFolder + QStringLiteral("/5.mp3")).size(), QFileInfo(tone_).size());
}

TEST_F(MpvInstanceTest, AFailedProxyStreamIsReportedWithoutItsToken) {
  HttpClient client;
  const auto server = std::make_shared<int>(1);
  testing::FakeHttpServer upstream;
  upstream.on("GET", "/rest/stream.view", testing::FakeAnswer::statusOnly(500));
  AudioProxyConfig config{dir_.path(), {}, [&] { return ProxyUpstream{server, upstream.baseUrl()}; },
                          [] { return true; }, &client};
  AudioProxy proxy(config);
  ASSERT_TRUE(proxy.start());
  AudioInfo song;
  song.id = QStringLiteral("5");
  const QUrl url = proxy.urlFor(song, upstream.baseUrl() + "rest/stream.view?id=5", {});
  // The stream address ends in /s/ and the token, so the last path section is the token. The size
  // check makes sure that the search below looks for a real one.
  const QString token = url.path().section(u'/', -1);
  ASSERT_EQ(token.size(), 32);
  testing::SignalRecord errors(&mpv_, &MpvInstance::errorText);
  mpv_.open({url.toString(), {}, song}, true);
  ASSERT_TRUE(errors.reach(1, 10000));
  // One failure can give several error texts. This waits for later ones too, as the token must be
  // in none of them.
  errors.wait(500);
  bool namesTheAddress = false;
  for (const auto& arguments : errors.all()) {
    const QString text = arguments.at(0).toString();
    EXPECT_FALSE(text.contains(token)) << text.toStdString();
    // At least one text has to carry the masked address. Without this, texts that quote no address
    // at all would pass the token check and prove nothing about the masking.
    namesTheAddress = namesTheAddress || text.contains(QStringLiteral("/s/******"));
  }
  EXPECT_TRUE(namesTheAddress) << "libmpv names the address it failed to open";
}

TEST_F(MpvInstanceTest, ARefusedConnectionIsReportedAsAnErrorText) {
  quint16 closedPort = 0;
  {
    // Port 0 lets the system pick a free port. The probe closes at the end of this block, so the
    // number is left with no listener and a connection to it is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    closedPort = probe.serverPort();
  }
  testing::SignalRecord errors(&mpv_, &MpvInstance::errorText);
  AudioInfo song;
  song.id = QStringLiteral("1");
  mpv_.open({QStringLiteral("http://127.0.0.1:%1/rest/stream.view?id=1&t=secret").arg(closedPort), {}, song}, true);
  bool refused = false;
  for (int i = 0; i < 20 && !refused; ++i) {
    if (errors.isEmpty()) {
      errors.wait(500);
    }
    for (const auto& arguments : errors.all()) {
      // MpvPlaybackTest hands handleErrorText a text with this same ending and expects it to
      // restart the proxy, so the wording matters beyond the log.
      refused = refused || arguments.at(0).toString().endsWith(QStringLiteral("Connection refused"));
      EXPECT_FALSE(arguments.at(0).toString().contains(QStringLiteral("secret")));
    }
  }
  EXPECT_TRUE(refused);
}

TEST_F(MpvInstanceTest, ASongRewoundAtItsEndNeverStandsBeforeItsStart) {
  // libmpv takes the sound device's latency off the time it reports: right after a rewind it
  // reports a time before the start. libmpv's null output has no latency to show it.
  if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
    GTEST_SKIP() << "no sound server: run under scripts/test.sh or desktop-session";
  }
  // Has no options, unlike the fixture's player, so that libmpv picks a real output with the
  // latency this test is about.
  MpvInstance mpv(QStringLiteral("Lirafon"), {});
  testing::SignalRecord completed(&mpv, &MpvInstance::completed);
  mpv.open(fileSource(QStringLiteral("1")), true);
  ASSERT_TRUE(completed.reach(1, 10000));
  // Starts from the place at the song's end, so only reports from the rewind onwards can lower it.
  std::chrono::microseconds lowest = mpv.position();
  QObject scope;  // the connection ends before what it fills
  QObject::connect(&mpv, &MpvInstance::positionChanged, &scope, [&lowest](std::chrono::microseconds position) {
    lowest = std::min(lowest, position);
  });
  testing::SignalRecord positions(&mpv, &MpvInstance::positionChanged);
  mpv.seek(0us);
  mpv.setPaused(true);
  // The first wait takes the report of the rewind, the second gives a later correction time to
  // arrive. The lowest value seen covers both.
  positions.wait(1000);
  positions.wait(500);
  EXPECT_GE(lowest.count(), 0);
  EXPECT_GE(mpv.position().count(), 0);
}

TEST_F(MpvInstanceTest, ASongThatIsOpenedShowsNothingOfTheSongBefore) {
  QFile file(tone_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  testing::FakeHttpServer upstream;
  upstream.on("GET", "/tone.mp3", testing::FakeAnswer::bytes(file.readAll()).withHeader("Content-Type", "audio/mpeg"));
  AudioInfo first;
  first.id = QStringLiteral("1");
  // Opened paused: the song loads and buffers without moving on.
  mpv_.open({upstream.baseUrl() + "tone.mp3", {}, first}, false);
  testing::SignalRecord positions(&mpv_, &MpvInstance::positionChanged);
  for (int i = 0; i < 50 && mpv_.buffered().count() == 0; ++i) {
    positions.wait(100);
  }
  // The old song must have something buffered and a length of its own, or the zero and the 7 s
  // expected below would not show that its values were dropped.
  ASSERT_GT(mpv_.buffered().count(), 0);

  ASSERT_GT(mpv_.duration().count(), 0);

  // The player bar reads what is buffered and how long the song is when the position moves: the
  // new song's start must not show the song before it as loaded, nor its length (its server may
  // be down and nothing ever arrive).
  std::optional<std::chrono::microseconds> bufferedAtStart;
  std::optional<std::chrono::microseconds> durationAtStart;
  QObject::connect(&mpv_, &MpvInstance::positionChanged, [&] {
    // Keeps the first report only. Later ones could hide a moment in which the old song's values
    // were still shown.
    if (!bufferedAtStart) {
      bufferedAtStart = mpv_.buffered();
      durationAtStart = mpv_.duration();
    }
  });
  AudioInfo second;
  second.id = QStringLiteral("2");
  // Differs from the tone's 3 s, so a length left over from the first song cannot pass for this
  // one.
  second.duration = 7s;
  mpv_.open({upstream.baseUrl() + "missing.mp3", {}, second}, true);
  // Nothing is waited for after open(), so the position has to be reported from within that call,
  // with the buffered amount and the length already reset.
  ASSERT_TRUE(bufferedAtStart);
  EXPECT_EQ(bufferedAtStart->count(), 0);
  EXPECT_EQ(mpv_.buffered().count(), 0);
  EXPECT_EQ(*durationAtStart, 7s);
  EXPECT_EQ(mpv_.duration(), 7s);
}

// libmpv still holds reports of the song that plays when the next one is opened: a song that
// then fails to open stood where the one before it was until another started.
TEST_F(MpvInstanceTest, ASongThatFailsToOpenStandsAtItsStartWithItsOwnLength) {
  quint16 closedPort = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    closedPort = probe.serverPort();
  }
  const QList<std::pair<const char*, QString>> failing{
      {"a file that is not there", dir_.filePath(QStringLiteral("missing.mp3"))},
      {"a server that refuses", QStringLiteral("http://127.0.0.1:%1/rest/stream.view?id=2").arg(closedPort)}};
  for (const auto& [name, uri] : failing) {
    // In real time: libmpv's reports of the song before keep coming until the next one opens.
    MpvInstance mpv(QStringLiteral("Lirafon"), {{"ao", "null"}});
    testing::SignalRecord positions(&mpv, &MpvInstance::positionChanged);
    mpv.open(fileSource(QStringLiteral("1")), true);
    for (int i = 0; i < 100 && mpv.position() < 500ms; ++i) {
      positions.wait(100);
    }
    // The old song has to stand well past its start, or a position of 0 after the failure would
    // prove nothing.
    ASSERT_GE(mpv.position(), 500ms) << name;
    // A busy loop reads nothing while libmpv plays on: its latest time of the song waits unread
    // as the next song is opened.
    QThread::msleep(200);
    testing::SignalRecord failed(&mpv, &MpvInstance::mediaFailed);
    testing::SignalRecord durations(&mpv, &MpvInstance::durationChanged);
    // A record of its own: `positions` already holds the places of the first song, which are
    // rightly above 0.
    testing::SignalRecord newPositions(&mpv, &MpvInstance::positionChanged);
    AudioInfo second;
    second.id = QStringLiteral("2");
    second.duration = 7s;
    mpv.open({uri, {}, second}, true);
    ASSERT_TRUE(failed.reach(1, 15000)) << name;
    EXPECT_EQ(mpv.position().count(), 0) << name;
    // Not even for a moment: the bar would show it while a slow server is waited for.
    for (const QVariantList& reported : newPositions.all()) {
      EXPECT_EQ(reported.at(0).value<std::chrono::microseconds>().count(), 0) << name;
    }
    EXPECT_EQ(mpv.duration(), 7s) << name;
    // The last length told by signal has to agree with the getter, as a listener that only follows
    // signals would otherwise keep the old one.
    EXPECT_EQ(durations.all().last().at(0).value<std::chrono::microseconds>(), 7s) << name;
    EXPECT_EQ(mpv.buffered().count(), 0) << name;
  }
}

// The queue restored at start-up opens its song paused at the saved place: when the song cannot
// be opened, the next start opens it from its start, as the bar then says.
TEST_F(MpvInstanceTest, ASongRestoredAtItsPlaceThatFailsToOpenStandsAtItsStart) {
  testing::SignalRecord failed(&mpv_, &MpvInstance::mediaFailed);
  testing::SignalRecord positions(&mpv_, &MpvInstance::positionChanged);
  AudioInfo song;
  song.id = QStringLiteral("1");
  song.duration = 7s;
  mpv_.open({dir_.filePath(QStringLiteral("missing.mp3")), {}, song}, false);
  mpv_.seek(1500ms);
  // The wanted place shows at once, before libmpv has tried the file. It falls back to 0 only when
  // the open has failed.
  ASSERT_EQ(mpv_.position(), 1500ms);
  ASSERT_TRUE(failed.reach(1, 10000));
  EXPECT_EQ(mpv_.position().count(), 0);
  EXPECT_EQ(positions.all().last().at(0).value<std::chrono::microseconds>().count(), 0);
  EXPECT_EQ(mpv_.duration(), 7s);
}

// An https server on loopback with a certificate of its own making, serving one file.
class SelfSignedServer : public QObject {
 public:
  // Makes the key and certificate, then starts listening. Any step that fails returns early and
  // leaves ready() false, which the test takes as a reason to skip.
  SelfSignedServer(const QString& folder, QByteArray body) : body_(std::move(body)) {
    certificate_ = folder + QStringLiteral("/cert.pem");
    const QString key = folder + QStringLiteral("/key.pem");
    QProcess openssl;
    // The key is written without a passphrase so that QSslKey can read it as it is. The address
    // stands in subjectAltName because the client connects by IP address and checks the
    // certificate against it.
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", certificate_, "-days", "1",
                   "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
      return;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    QFile certificate(certificate_);
    QFile privateKey(key);
    if (!certificate.open(QIODevice::ReadOnly) || !privateKey.open(QIODevice::ReadOnly)) {
      return;
    }
    tls.setLocalCertificate(QSslCertificate(&certificate, QSsl::Pem));
    tls.setPrivateKey(QSslKey(&privateKey, QSsl::Rsa, QSsl::Pem));
    server_.setSslConfiguration(tls);
    connect(&server_, &QSslServer::pendingConnectionAvailable, this, [this] {
      // One signal may stand for several waiting connections, so the queue is emptied each time.
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          if (socket->readAll().contains("\r\n\r\n")) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: " +
                          QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
            // Closes only after the pending bytes are written, so the body is not cut short.
            socket->disconnectFromHost();
          }
        });
      }
    });
    // Comes last, so that ready() is true only with the certificate and the connection handler in
    // place.
    ready_ = server_.listen(QHostAddress::LocalHost, 0);
  }

  bool ready() const { return ready_; }
  QString url() const { return QStringLiteral("https://127.0.0.1:%1/tone.mp3").arg(server_.serverPort()); }
  const QString& certificate() const { return certificate_; }

 private:
  QSslServer server_;
  QByteArray body_;
  QString certificate_;
  bool ready_ = false;
};

TEST_F(MpvInstanceTest, ItsOwnHttpsTrustsOnlyCertificatesTheSystemTrusts) {
  QFile tone(tone_);
  ASSERT_TRUE(tone.open(QIODevice::ReadOnly));
  SelfSignedServer server(dir_.path(), tone.readAll());
  if (!server.ready()) {
    GTEST_SKIP() << "no openssl to make a certificate with";
  }
  struct Case {
    bool trusted;
  };
  for (const Case& c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.trusted ? "trusted" : "self-signed");
    MpvOptions options = kSilentFast;
    // A self-signed certificate is its own issuer, so naming it as the CA file is enough for the
    // check to pass.
    if (c.trusted) {
      // Where the system's bundle would name the server's issuer.
      options.append({"tls-ca-file", QFile::encodeName(server.certificate())});
    }
    MpvInstance mpv(QStringLiteral("Lirafon"), options);
    testing::SignalRecord completed(&mpv, &MpvInstance::completed);
    testing::SignalRecord errors(&mpv, &MpvInstance::errorText);
    AudioInfo song;
    song.id = QStringLiteral("1");
    mpv.open({server.url(), {}, song}, true);
    if (c.trusted) {
      // The same server and song play to the end here, which shows that the other case fails for
      // its certificate alone.
      EXPECT_TRUE(completed.reach(1, 15000));
    } else {
      EXPECT_TRUE(errors.reach(1, 15000));
      // An error text alone does not prove that playback was refused, so this also gives the song
      // a second in which it must not finish.
      EXPECT_FALSE(completed.wait(1000)) << "a server nobody vouches for was played";
    }
  }
}

TEST(MaskedAddressesTest, CredentialsInQuotedAddressesAreMasked) {
  // Only the value of t is replaced. The other parameters and the full stop that ends the sentence
  // stay as they were.
  EXPECT_EQ(maskedAddressesIn(QStringLiteral("Failed to open http://h/rest/stream.view?id=1&t=abc&s=x.")),
            QStringLiteral("Failed to open http://h/rest/stream.view?id=1&t=******&s=x."));
  EXPECT_EQ(maskedAddressesIn(QStringLiteral("no address")), QStringLiteral("no address"));
  // The proxy's token opens its stream to anyone on this computer.
  EXPECT_EQ(maskedAddressesIn(QStringLiteral("Failed to open http://127.0.0.1:4711/s/0123456789abcdef0123456789abcdef.")),
            QStringLiteral("Failed to open http://127.0.0.1:4711/s/******."));
  // The token is masked in a bare path too, where no scheme or host marks the text as an address.
  EXPECT_EQ(maskedAddressesIn(QStringLiteral("http: HTTP error 403 on /s/0123456789abcdef0123456789abcdef")),
            QStringLiteral("http: HTTP error 403 on /s/******"));
}

}  // namespace
}  // namespace lirafon
