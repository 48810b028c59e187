#include <gtest/gtest.h>

#include "generated_audio.h"
#include "playback/cast_player.h"
#include "playback_fixture.h"

namespace lirafon {
namespace {

using namespace std::chrono_literals;

// A renderer that records what it is asked and reports what the test tells it.
class RecordingFacility : public CastFacility {
 public:
  QList<OutputDevice> devices() const override { return {}; }
  CastState castState() const override { return state; }
  QCoro::Task<void> cast(QString url) override {
    // The argument is taken by value, so the coroutine owns the text for as long as it runs.
    calls << QStringLiteral("cast ") + url;
    co_return;
  }
  QCoro::Task<void> play() override {
    calls << QStringLiteral("play");
    co_return;
  }
  QCoro::Task<void> pause() override {
    calls << QStringLiteral("pause");
    co_return;
  }
  QCoro::Task<void> setPosition(std::chrono::microseconds position) override {
    calls << QStringLiteral("setPosition %1").arg(position.count());
    co_return;
  }
  QCoro::Task<std::optional<std::chrono::microseconds>> position() override { co_return rendererPosition; }

  void report(CastState newState) {
    // The state is stored before the signal, so a slot that calls castState() already sees the new
    // one.
    state = newState;
    emit castStateChanged(newState);
  }

  QStringList calls;
  CastState state = CastState::noAudio;
  // Empty until a test sets it, which stands for a renderer that gives no position.
  std::optional<std::chrono::microseconds> rendererPosition;
};

class CastPlayerTest : public testing::PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    tone_ = testing::generateTone(dir_.filePath(QStringLiteral("tone.mp3")), 60);
    ASSERT_FALSE(tone_.isEmpty());
    songs_ = testing::librarySongs(2, 3);
    controller_->setQueue(PlayQueue(testing::audioInfosOf(songs_), 0, {}, QStringLiteral("all_music"), PlayMode::all));
  }

  std::shared_ptr<CastPlayer> makeCastPlayer(std::unique_ptr<CastFacility> facility) {
    return std::make_shared<CastPlayer>(
        *controller_, std::move(facility),
        // A plain path stands for the server's stream: libmpv can seek in it at once.
        [this](const AudioInfo&) { return tone_; },
        MpvOptions{{"ao", "null"}}, clock_);
  }

  QString tone_;
  QList<SongEntity> songs_;
};

TEST_F(CastPlayerTest, OverTheNullFacilityItHasNoDeviceNoStateAndNoLibmpvUntilItPlays) {
  const auto cast = makeCastPlayer(std::make_unique<NullCastFacility>());
  controller_->addPlayer(PlayerType::dlna, cast);
  EXPECT_TRUE(cast->playableDevices().isEmpty());
  EXPECT_FALSE(cast->isPlaying());
  EXPECT_EQ(cast->localCopy(), nullptr);
  testing::run(cast->play());
  ASSERT_NE(cast->localCopy(), nullptr);
  // The local copy is created by the first play and is silent.
  EXPECT_DOUBLE_EQ(cast->localCopy()->volume(), 0.0);
  // Nothing reports playing, so the timers never run.
  clock_.advance(5s);
  EXPECT_EQ(cast->playbackPosition().position, 0us);
}

TEST_F(CastPlayerTest, PlayingTheSameSongAgainReplaysAndTheRendererPositionMovesTheLocalCopyOnce) {
  auto owned = std::make_unique<RecordingFacility>();
  // The player takes ownership, so this pointer is valid only as long as the player keeps the
  // facility.
  RecordingFacility* facility = owned.get();
  const auto cast = makeCastPlayer(std::move(owned));
  testing::run(cast->play());
  EXPECT_EQ(facility->calls, QStringList{QStringLiteral("cast ") + tone_});
  facility->calls.clear();
  testing::run(cast->play());
  // The song has already been cast, so no second cast is sent, just this sequence.
  EXPECT_EQ(facility->calls, (QStringList{QStringLiteral("play"), QStringLiteral("pause"), QStringLiteral("play")}));
  ASSERT_TRUE(waitUntil([&] { return cast->localCopy()->media() && cast->localCopy()->playing(); }));

  testing::run(cast->seekTo(30s));
  // Positions reach the facility in microseconds: 30 s is 30000000.
  EXPECT_EQ(facility->calls.last(), QStringLiteral("setPosition 30000000"));

  // The renderer reports playing at 30 s: the local copy, which plays in real time, follows
  // it there.
  facility->rendererPosition = 30s;
  facility->report(CastState::playing);
  // Equality can be exact because the clock stands still until it is advanced below.
  ASSERT_TRUE(waitUntil([&] { return cast->playbackPosition().position == 30s; }));
  // The 20 s limit is shorter than 29 s of playing, so a copy running from the start could not get
  // there in time; it has to jump.
  ASSERT_TRUE(waitUntil([&] { return cast->localCopy()->position() >= 29s; }, 20s));
  EXPECT_TRUE(cast->isPlaying());

  // Every 200 ms tick advances the position on the computer.
  clock_.advance(200ms);
  // The renderer's answer is still 30 s, so the extra 200 ms comes from the tick: 30000 + 200 =
  // 30200.
  EXPECT_EQ(cast->playbackPosition().position, 30200ms);
}

}  // namespace
}  // namespace lirafon
