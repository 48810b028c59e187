#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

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

const MpvOptions kSilentFast = {{"ao", "null"}, {"ao-null-untimed", "yes"}};

class MpvInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    tone_ = testing::generateTone(dir_.filePath(QStringLiteral("tone.mp3")), 3.0);
    ASSERT_FALSE(tone_.isEmpty());
  }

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
  EXPECT_TRUE(mpv_.playing());
  ASSERT_TRUE(completed.reach(1, 10000));
  EXPECT_NEAR(static_cast<double>(mpv_.duration().count()) / 1e6, 3.0, 0.1);
  EXPECT_GE(durations.count(), 1);
  EXPECT_GE(positions.count(), 1);
  ASSERT_TRUE(mpv_.media());
  EXPECT_EQ(mpv_.media()->audioInfo.id, QStringLiteral("1"));
  mpv_.stop();
  EXPECT_FALSE(mpv_.media());
  EXPECT_FALSE(mpv_.playing());
}

TEST_F(MpvInstanceTest, OpenedPausedItSeeksWithoutPlaying) {
  testing::SignalRecord positions(&mpv_, &MpvInstance::positionChanged);
  mpv_.open(fileSource(QStringLiteral("1")), false);
  mpv_.seek(1500ms);
  for (int i = 0; i < 50 && std::chrono::abs(mpv_.position() - 1500ms) > 50ms; ++i) {
    positions.wait(200);
  }
  EXPECT_NEAR(static_cast<double>(mpv_.position().count()) / 1e3, 1500.0, 50.0);
  EXPECT_FALSE(mpv_.playing());
}

TEST_F(MpvInstanceTest, ALoopedFileReportsNoEnd) {
  testing::SignalRecord completed(&mpv_, &MpvInstance::completed);
  testing::SignalRecord positions(&mpv_, &MpvInstance::positionChanged);
  mpv_.setLoopFile(true);
  mpv_.open(fileSource(QStringLiteral("1")), true);
  // Played past the end of the 3 s tone more than once: the position came back to the start.
  std::chrono::microseconds highest{0};
  bool wrapped = false;
  for (int i = 0; i < 400 && !wrapped; ++i) {
    positions.wait(100);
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
  mpv_.setSpeed(0.0);
  testing::SignalRecord positions(&mpv_, &MpvInstance::positionChanged);
  mpv_.open(fileSource(QStringLiteral("1")), false);
  positions.wait(2000);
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
  AudioProxyConfig config{cacheFolder, [&](const AudioInfo& s) { return cacheFolder + u'/' + s.id + ".mp3"; },
                          [&] { return upstream.baseUrl(); }, [] { return true; }, &client};
  AudioProxy proxy(config);
  ASSERT_TRUE(proxy.start());
  AudioInfo song;
  song.id = QStringLiteral("5");
  testing::SignalRecord completed(&mpv_, &MpvInstance::completed);
  testing::SignalRecord cached(&proxy, &AudioProxy::cacheFileCompleted);
  mpv_.open({proxy.urlFor(song, upstream.baseUrl() + "rest/stream.view?id=5&t=secret", {}).toString(), {}, song}, true);
  ASSERT_TRUE(completed.reach(1, 15000));
  ASSERT_TRUE(cached.reach(1, 5000));
  EXPECT_EQ(QFileInfo(cacheFolder + QStringLiteral("/5.mp3")).size(), QFileInfo(tone_).size());
}

TEST_F(MpvInstanceTest, ARefusedConnectionIsReportedAsAnErrorText) {
  quint16 closedPort = 0;
  {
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
      refused = refused || arguments.at(0).toString().endsWith(QStringLiteral("Connection refused"));
      EXPECT_FALSE(arguments.at(0).toString().contains(QStringLiteral("secret")));
    }
  }
  EXPECT_TRUE(refused);
}

TEST(MaskedAddressesTest, CredentialsInQuotedAddressesAreMasked) {
  EXPECT_EQ(maskedAddressesIn(QStringLiteral("Failed to open http://h/rest/stream.view?id=1&t=abc&s=x.")),
            QStringLiteral("Failed to open http://h/rest/stream.view?id=1&t=******&s=x."));
  EXPECT_EQ(maskedAddressesIn(QStringLiteral("no address")), QStringLiteral("no address"));
}

}  // namespace
}  // namespace lirafon
