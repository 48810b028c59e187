#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include "core/event_bus.h"
#include "playback/audio_output_device.h"
#include "playback/awake_sound_output.h"
#include "playback/sound_services.h"
#include "playback_fixture.h"
#include "sound_streams.h"

namespace lirafon {
namespace {

using namespace std::chrono_literals;

// The sound output kept awake over real libpulse, on the environment's sound server (scripts/test.sh
// gives a null sink).
class AwakeSoundOutputTest : public testing::PlaybackTest {
 protected:
  static bool hasSoundServer() { return !qEnvironmentVariableIsEmpty("PULSE_SERVER"); }
  // libmpv's load, done on the next turn of the event loop.
  static QCoro::Task<bool> loadLibrary() {
    co_await QCoro::sleepFor(0ms);
    co_return true;
  }
};

TEST_F(AwakeSoundOutputTest, FromTheSignInOnePausedSilentStreamIsHeldUntilTheLogout) {
  if (!hasSoundServer()) {
    GTEST_SKIP() << "no sound server: run under scripts/test.sh or desktop-session";
  }
  testing::run(keepSoundOutputAwake(loadLibrary));
  // A second sign-in of the session holds the same stream.
  testing::run(keepSoundOutputAwake(loadLibrary));
  ASSERT_TRUE(waitUntil([] { return !testing::soundStreams().isEmpty(); }, 10s));
  const QMap<QString, bool> streams = testing::soundStreamsCorked();
  EXPECT_EQ(streams.size(), 1);
  EXPECT_EQ(streams.values(), QList<bool>(streams.size(), true)) << "paused: nothing reaches the speakers";
  releaseSoundOutput();
  EXPECT_FALSE(awakeSoundOutput());
  EXPECT_TRUE(waitUntil([] { return testing::soundStreams().isEmpty(); }, 10s));
}

TEST_F(AwakeSoundOutputTest, ALogoutWhileItsLibraryLoadsLeavesNothingOpen) {
  QCoro::Task<void> waking = keepSoundOutputAwake(loadLibrary);
  releaseSoundOutput();
  testing::run(std::move(waking));
  EXPECT_FALSE(awakeSoundOutput());
  // The next sign-in wakes it again.
  testing::run(keepSoundOutputAwake(loadLibrary));
  EXPECT_TRUE(awakeSoundOutput());
  releaseSoundOutput();
}

// A sink of its own on the test's server, for the test's length.
class SecondSink {
 public:
  SecondSink() {
    module_ = testing::pactlOutput({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                    QStringLiteral("sink_name=") + kName})
                  .trimmed();
  }
  ~SecondSink() {
    if (!module_.isEmpty()) {
      testing::pactlOutput({QStringLiteral("unload-module"), module_});
    }
  }
  SecondSink(const SecondSink&) = delete;
  SecondSink& operator=(const SecondSink&) = delete;

  static inline const QString kName = QStringLiteral("lirafon_awake_test");

 private:
  QString module_;
};

TEST_F(AwakeSoundOutputTest, ItFollowsTheDeviceThePlayerIsOn) {
  if (!hasSoundServer()) {
    GTEST_SKIP() << "no sound server: run under scripts/test.sh or desktop-session";
  }
  const SecondSink second;
  const QString secondSink = testing::sinkNumber(SecondSink::kName);
  ASSERT_FALSE(secondSink.isEmpty());
  AwakeSoundOutput awake;
  const auto heldOn = [] {
    const auto streams = testing::ownSoundStreams();
    return streams.size() == 1 ? streams.first().sink : QString();
  };
  ASSERT_TRUE(waitUntil([&heldOn] { return !heldOn().isEmpty(); }, 10s));
  EXPECT_NE(heldOn(), secondSink) << "first on the server's default sink";

  // As the local player announces the device it went to.
  appEventBus().fire(AudioOutputDevice{QStringLiteral("pulse/") + SecondSink::kName, QStringLiteral("Second")});
  EXPECT_TRUE(waitUntil([&heldOn, &secondSink] { return heldOn() == secondSink; }, 10s));
  EXPECT_EQ(awake.sinkName(), SecondSink::kName);
  // Another kind of output than the server's: the default sink again.
  appEventBus().fire(AudioOutputDevice{QStringLiteral("alsa/default"), QStringLiteral("ALSA")});
  EXPECT_TRUE(waitUntil([&heldOn, &secondSink] { return !heldOn().isEmpty() && heldOn() != secondSink; }, 10s));
  EXPECT_EQ(testing::soundStreamsCorked().values(), QList<bool>({true}));
}

}  // namespace
}  // namespace lirafon
