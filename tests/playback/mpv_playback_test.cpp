#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "generated_audio.h"
#include "core/event_bus.h"
#include "playback/awake_sound_output.h"
#include "playback/fade_step.h"
#include "playback/mpv_playback.h"
#include "playback/transcoding_state_event.h"
#include "servers/http_client.h"
#include "signal_record.h"
#include "support/fake_http_server.h"
#include "support/log_capture.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

using namespace std::chrono_literals;

TEST(FadeStepTest, AWholeFadeLastsAbout350MsOrTheRestOfTheSong) {
  struct Case {
    std::chrono::milliseconds remaining;
    double target;
    std::chrono::milliseconds step;
  };
  for (const Case& c : {Case{100000ms, 1.0, 3ms}, Case{200ms, 1.0, 2ms}, Case{100000ms, 0.5, 7ms},
                        Case{100000ms, 0.0, 0ms}, Case{-5ms, 1.0, 0ms}}) {
    EXPECT_EQ(fadeStepFor(c.remaining, c.target), c.step) << c.remaining.count() << " " << c.target;
  }
}

class MpvPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    cacheFolder_ = dir_.filePath(QStringLiteral("songs"));
    QDir().mkpath(cacheFolder_);
    tone_ = testing::generateTone(dir_.filePath(QStringLiteral("tone.mp3")), 1.5);
    ASSERT_FALSE(tone_.isEmpty());
    QFile file(tone_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    upstream_.on("GET", "/rest/stream.view",
                 testing::FakeAnswer::bytes(file.readAll()).withHeader("Content-Type", "audio/mpeg"));
    for (int i = 1; i <= 3; ++i) {
      AudioInfo song;
      song.id = QString::number(i);
      song.title = QStringLiteral("Song %1").arg(i);
      queue_.append(song);
    }
    playback_ = std::make_unique<MpvPlayback>(host(), QStringLiteral("Lirafon"),
                                              MpvOptions{{"ao", "null"}, {"ao-null-untimed", "yes"}});
  }

  void TearDown() override {
    // A start fades in on its own: it ends (with its guard) before the player goes.
    if (playback_ && playback_->startGuard()) {
      testing::SignalRecord guardEnded(playback_.get(), &MpvPlayback::startGuardEnded);
      guardEnded.reach(1, 10000);
    }
  }

  PlaybackHost host() {
    PlaybackHost h;
    h.currentSong = [this] {
      return current_ < queue_.size() ? std::optional<AudioInfo>(queue_[current_]) : std::nullopt;
    };
    h.queueSongs = [this] { return queue_; };
    h.outputVolume = [this] { return volume_; };
    h.cacheFileOf = [this](const AudioInfo& song) { return cacheFile(song.id); };
    h.streamUrlOf = [this](const AudioInfo& song) {
      return upstream_.baseUrl() + QStringLiteral("rest/stream.view?id=") + song.id;
    };
    h.mediaHeadersOf = [](const AudioInfo&) { return HttpHeaders{}; };
    h.makeProxy = [this] {
      return std::make_unique<AudioProxy>(AudioProxyConfig{
          cacheFolder_, [this](const AudioInfo& s) { return cacheFile(s.id); },
          [this] { return ProxyUpstream{server_, upstreamUrl_.isEmpty() ? upstream_.baseUrl() : upstreamUrl_}; }, [] { return true; }, &client_});
    };
    // As the controller does: move on and start the next song.
    h.songCompleted = [this] {
      if (advancesAtTheEnd_ && ++current_ < queue_.size()) {
        playback_->playAfterCompletion();
      }
    };
    h.playbackHalted = [this](const TextPair& text) { halts_.append(text); };
    return h;
  }

  QString cacheFile(const QString& id) const { return cacheFolder_ + u'/' + id + QStringLiteral(".mp3"); }

  void waitUntil(const std::function<bool()>& condition, int milliseconds = 10000) {
    testing::SignalRecord positions(&playback_->mpv(), &MpvInstance::positionChanged);
    for (int waited = 0; !condition() && waited < milliseconds; waited += 100) {
      positions.wait(100);
    }
  }

  QTemporaryDir dir_;
  QString cacheFolder_;
  QString tone_;
  testing::FakeHttpServer upstream_;
  // Where the proxy sends streams when not to `upstream_`.
  QString upstreamUrl_;
  const std::shared_ptr<int> server_ = std::make_shared<int>(1);
  HttpClient client_;
  QList<AudioInfo> queue_;
  qsizetype current_ = 0;
  double volume_ = 1.0;
  // Off, a song that ended stays current, as the last of a queue without loop playback does.
  bool advancesAtTheEnd_ = true;
  QList<TextPair> halts_;
  std::unique_ptr<MpvPlayback> playback_;
};

TEST_F(MpvPlaybackTest, ACachedFilePlaysFromItsPathAndFadesInTo099) {
  QFile::copy(tone_, cacheFile(QStringLiteral("1")));
  testing::run(playback_->play());
  ASSERT_TRUE(playback_->mpv().media());
  EXPECT_EQ(playback_->mpv().media()->uri, cacheFile(QStringLiteral("1")));
  EXPECT_TRUE(upstream_.requests().isEmpty());
  EXPECT_NEAR(playback_->mpv().volume(), 0.99, 1e-9);
  EXPECT_TRUE(playback_->isPlaying());

  // The same song again while it plays changes nothing.
  const QString uri = playback_->mpv().media()->uri;
  testing::run(playback_->play());
  EXPECT_EQ(playback_->mpv().media()->uri, uri);
}

TEST_F(MpvPlaybackTest, AStreamPlaysThroughTheProxyAndTheEndAdvancesToTheNextSong) {
  volume_ = 0.5;
  testing::run(playback_->startAudioProxy());
  ASSERT_TRUE(playback_->proxy());
  testing::SignalRecord cached(playback_->proxy(), &AudioProxy::cacheFileCompleted);
  testing::SignalRecord completed(&playback_->mpv(), &MpvInstance::completed);
  testing::run(playback_->play());
  ASSERT_TRUE(playback_->mpv().media());
  EXPECT_TRUE(playback_->mpv().media()->uri.startsWith(
      QStringLiteral("http://127.0.0.1:%1/s/").arg(playback_->proxy()->port())));
  EXPECT_NEAR(playback_->mpv().volume(), 0.49, 1e-9);
  // Each end starts the next song before anyone else hears of it.
  ASSERT_TRUE(completed.reach(2, 60000));
  EXPECT_EQ(current_, 2);
  ASSERT_TRUE(playback_->mpv().media());
  EXPECT_EQ(playback_->mpv().media()->audioInfo.id, QStringLiteral("3"));
  // Songs 1 and 2 were cached while they streamed.
  ASSERT_TRUE(cached.reach(2, 60000));
  EXPECT_EQ(cached.all()[0].first().toString(), QStringLiteral("1"));
  EXPECT_TRUE(QFile::exists(cacheFile(QStringLiteral("1"))));
  EXPECT_GE(upstream_.requestsTo(QStringLiteral("/rest/stream.view")).size(), 2);
}

// The player bar's "(Transcoding...)" says the server still produces the stream that plays:
// on from the head of an answer without a length until its body is in, never for an answer of
// announced length.
TEST_F(MpvPlaybackTest, TheTranscodingStateFollowsTheServerProducingTheStream) {
  QFile file(tone_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray tone = file.readAll();
  struct Case {
    const char* name;
    testing::FakeAnswer answer;
    bool produced;
  };
  const QList<Case> cases{
      {"without a length", testing::FakeAnswer::bytes(tone).withoutLength().chunked(2048, 20ms), true},
      {"announced", testing::FakeAnswer::bytes(tone).chunked(2048, 20ms), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    queue_.resize(1);
    current_ = 0;
    upstream_.on("GET", "/rest/stream.view", c.answer);
    playback_ = std::make_unique<MpvPlayback>(host(), QStringLiteral("Lirafon"),
                                              MpvOptions{{"ao", "null"}, {"ao-null-untimed", "yes"}});
    QObject listener;
    QList<bool> states;
    appEventBus().subscribe<TranscodingStateEvent>(
        &listener, [&states](const TranscodingStateEvent& event) { states << event.transcoding; });
    testing::SignalRecord completed(&playback_->mpv(), &MpvInstance::completed);
    testing::run(playback_->play());
    ASSERT_TRUE(completed.reach(1, 20000));
    waitUntil([&] { return !states.isEmpty() && !states.last(); }, 3000);
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.first(), false) << "nothing is known of the answer when the song opens";
    EXPECT_EQ(states.contains(true), c.produced);
    EXPECT_EQ(states.last(), false);
    EXPECT_FALSE(playback_->proxy()->isProducing(QStringLiteral("1")));
    if (playback_->startGuard()) {
      testing::SignalRecord guardEnded(playback_.get(), &MpvPlayback::startGuardEnded);
      guardEnded.reach(1, 10000);
    }
  }
}

TEST_F(MpvPlaybackTest, PausingWhenNothingPlaysSilencesAtOnce) {
  testing::run(playback_->pause());
  EXPECT_DOUBLE_EQ(playback_->mpv().volume(), 0.0);
  EXPECT_TRUE(playback_->mpv().paused());
  EXPECT_FALSE(playback_->playIntent());
}

TEST_F(MpvPlaybackTest, ARefusedConnectionWithinTheStartGuardRestartsTheProxyOnce) {
  testing::run(playback_->play());
  ASSERT_TRUE(playback_->startGuard());
  const quint16 firstPort = playback_->proxy()->port();
  testing::run(playback_->handleErrorText(QStringLiteral("tcp: Failed to connect: Connection refused")));
  EXPECT_FALSE(playback_->startGuard());
  ASSERT_TRUE(playback_->proxy());
  EXPECT_NE(playback_->proxy()->port(), firstPort);
  ASSERT_TRUE(playback_->mpv().media());
  EXPECT_TRUE(playback_->mpv().media()->uri.contains(QString::number(playback_->proxy()->port())));
  EXPECT_TRUE(playback_->isPlaying());

  // Outside the guard the text is only logged.
  const quint16 secondPort = playback_->proxy()->port();
  testing::run(playback_->handleErrorText(QStringLiteral("tcp: Failed to connect: Connection refused")));
  EXPECT_EQ(playback_->proxy()->port(), secondPort);
}

// Seeking a paused song (from the lyrics, the bar or the media keys) moves it at once, also when
// libmpv does not hold it: unloaded at its end, or still holding the song before a change made
// while paused.
TEST_F(MpvPlaybackTest, ASeekWhilePausedMovesTheCurrentSongThere) {
  for (const QString& id : {QStringLiteral("1"), QStringLiteral("2")}) {
    QFile::copy(tone_, cacheFile(id));
  }
  for (const bool unloaded : {false, true}) {
    SCOPED_TRACE(unloaded ? "unloaded" : "another song became current");
    playback_ = std::make_unique<MpvPlayback>(host(), QStringLiteral("Lirafon"),
                                              MpvOptions{{"ao", "null"}, {"ao-null-untimed", "yes"}});
    current_ = 0;
    testing::run(playback_->restore(0ms, PlayMode::all));
    ASSERT_TRUE(playback_->mpv().media());
    if (unloaded) {
      testing::run(playback_->stop());
    } else {
      current_ = 1;
      playback_->currentSongChanged();
    }
    testing::run(playback_->seekTo(900ms));
    waitUntil([this] { return std::chrono::abs(playback_->mpv().position() - 900ms) < 50ms; });
    ASSERT_TRUE(playback_->mpv().media());
    EXPECT_EQ(playback_->mpv().media()->audioInfo.id, queue_[current_].id);
    EXPECT_NEAR(static_cast<double>(playback_->mpv().position().count()) / 1e3, 900.0, 50.0);
    EXPECT_FALSE(playback_->isPlaying());
  }
}

TEST_F(MpvPlaybackTest, TheStartGuardEndsASecondAfterTheStart) {
  // One song: no automatic start of a next song renews the guard.
  queue_.resize(1);
  testing::SignalRecord ended(playback_.get(), &MpvPlayback::startGuardEnded);
  testing::run(playback_->play());
  EXPECT_TRUE(playback_->startGuard());
  ASSERT_TRUE(ended.reach(1, 5000));
  EXPECT_FALSE(playback_->startGuard());
}

TEST_F(MpvPlaybackTest, RestoreLoadsTheSongPausedAtTheSavedPositionOrAtItsStartWhenThatWasItsEnd) {
  // The server tells the 1.5 s tone's length in whole seconds, cut short.
  queue_[0].duration = 1s;
  struct Case {
    std::chrono::milliseconds saved;
    std::chrono::milliseconds restored;
  };
  for (const Case& c : {Case{600ms, 600ms}, Case{1400ms, 0ms}}) {
    SCOPED_TRACE(c.saved.count());
    playback_ = std::make_unique<MpvPlayback>(host(), QStringLiteral("Lirafon"),
                                              MpvOptions{{"ao", "null"}, {"ao-null-untimed", "yes"}});
    QFile::copy(tone_, cacheFile(QStringLiteral("1")));
    testing::SignalRecord completed(&playback_->mpv(), &MpvInstance::completed);
    testing::run(playback_->restore(c.saved, PlayMode::all));
    testing::SignalRecord loaded(&playback_->mpv(), &MpvInstance::durationChanged);
    ASSERT_TRUE(loaded.reach(1, 10000));
    waitUntil([&] { return std::chrono::abs(playback_->mpv().position() - c.restored) < 50ms; });
    // A seek still under way would land by now.
    waitUntil([] { return false; }, 500);
    EXPECT_NEAR(static_cast<double>(playback_->mpv().position().count()) / 1e3, c.restored.count(), 50.0);
    EXPECT_FALSE(playback_->isPlaying());
    EXPECT_TRUE(completed.isEmpty());
  }
}

// After the end of the last song libmpv may keep the file open at its end, or have unloaded it
// (the end came while it still reported playing); either way play starts the song over.
TEST_F(MpvPlaybackTest, ASongThatPlayedToItsEndPlaysAgainFromItsStart) {
  queue_.resize(1);
  advancesAtTheEnd_ = false;
  QFile::copy(tone_, cacheFile(QStringLiteral("1")));
  for (const bool unloaded : {false, true}) {
    SCOPED_TRACE(unloaded ? "unloaded" : "kept open at its end");
    playback_ = std::make_unique<MpvPlayback>(host(), QStringLiteral("Lirafon"),
                                              MpvOptions{{"ao", "null"}, {"ao-null-untimed", "yes"}});
    testing::SignalRecord completed(&playback_->mpv(), &MpvInstance::completed);
    testing::run(playback_->play());
    ASSERT_TRUE(completed.reach(1, 20000));
    waitUntil([this] { return !playback_->isPlaying(); }, 3000);
    if (unloaded) {
      testing::run(playback_->stop());
    }
    testing::run(playback_->play());
    EXPECT_TRUE(completed.reach(2, 20000)) << "played through once more";
    ASSERT_TRUE(playback_->mpv().media());
    EXPECT_EQ(playback_->mpv().media()->audioInfo.id, QStringLiteral("1"));
    if (playback_->startGuard()) {
      testing::SignalRecord guardEnded(playback_.get(), &MpvPlayback::startGuardEnded);
      guardEnded.reach(1, 10000);
    }
  }
}

// The single loop repeats the file in libmpv itself, so its end is never seen, until a pass
// is made the last one (the sleep timer stopping at a song's end).
TEST_F(MpvPlaybackTest, TheSingleLoopRepeatsTheFileUntilAPassIsMadeItsLast) {
  for (const QString& id : {QStringLiteral("1"), QStringLiteral("2")}) {
    QFile::copy(tone_, cacheFile(id));
  }
  playback_->queueChanged(queue_, PlayMode::one);
  testing::SignalRecord completed(&playback_->mpv(), &MpvInstance::completed);
  testing::SignalRecord positions(&playback_->mpv(), &MpvInstance::positionChanged);
  testing::run(playback_->play());
  // Untimed, the 1.5 s tone runs through many times in this while.
  EXPECT_FALSE(completed.wait(2000)) << "the file loops";
  EXPECT_TRUE(playback_->isPlaying());
  EXPECT_FALSE(positions.isEmpty());

  playback_->setLoopEndsAfterCurrentPass(true);
  ASSERT_TRUE(completed.reach(1, 10000));
  EXPECT_EQ(current_, 1);
  // The next start loops again.
  EXPECT_FALSE(completed.wait(2000)) << "the repeat is back after the pass that ended";
}

TEST_F(MpvPlaybackTest, AnEmptyQueuePausesThePlayer) {
  QFile::copy(tone_, cacheFile(QStringLiteral("1")));
  testing::run(playback_->play());
  ASSERT_TRUE(playback_->isPlaying());
  playback_->queueChanged({}, PlayMode::all);
  waitUntil([this] { return !playback_->isPlaying(); }, 3000);
  EXPECT_FALSE(playback_->isPlaying());
}

TEST_F(MpvPlaybackTest, AnAudioDeviceThatCannotBeOpenedStopsOnTheSongAndSaysSoOnce) {
  // An output whose file cannot be written fails to open as a missing sound server does.
  playback_ = std::make_unique<MpvPlayback>(
      host(), QStringLiteral("Lirafon"),
      MpvOptions{{"ao", "pcm"}, {"ao-pcm-file", dir_.filePath(QStringLiteral("missing/out.wav")).toUtf8()}});
  QFile::copy(tone_, cacheFile(QStringLiteral("1")));
  testing::SignalRecord deviceFailed(&playback_->mpv(), &MpvInstance::audioDeviceFailed);
  testing::SignalRecord ended(&playback_->mpv(), &MpvInstance::completed);
  testing::run(playback_->play());
  ASSERT_TRUE(deviceFailed.reach(1, 10000));
  EXPECT_TRUE(playback_->halted());
  // However libmpv reports the file's end, the queue stays on the song and nothing is fetched.
  ended.wait(1500);
  EXPECT_EQ(current_, 0);
  EXPECT_FALSE(playback_->isPlaying());
  EXPECT_FALSE(playback_->mpv().media());
  EXPECT_TRUE(upstream_.requests().isEmpty());
  ASSERT_EQ(halts_.size(), 1);
  EXPECT_EQ(halts_[0].en, QStringLiteral("The audio device cannot be opened; playback stopped"));
}

// The output kept awake and the player's own are two: the player's first play opens its output
// anew and says what keeps it from sounding.
TEST_F(MpvPlaybackTest, AnAudioDeviceThatFailsWhileKeptAwakeIsOnlyLoggedAndTheFirstPlayStillSaysSo) {
  testing::LogCapture log;
  const MpvOptions failing = {{"ao", "pcm"}, {"ao-pcm-file", dir_.filePath(QStringLiteral("missing/out.wav")).toUtf8()}};
  playback_ = std::make_unique<MpvPlayback>(host(), QStringLiteral("Lirafon"), failing);
  testing::SignalRecord deviceFailed(&playback_->mpv(), &MpvInstance::audioDeviceFailed);
  // No sound server answers there.
  AwakeSoundOutput awake(QStringLiteral("unix:") + dir_.filePath(QStringLiteral("missing/pulse")));
  waitUntil([&log] { return log.text().contains(QStringLiteral("保持音频输出失败")); });
  ASSERT_TRUE(log.text().contains(QStringLiteral("保持音频输出失败")));
  EXPECT_TRUE(halts_.isEmpty());
  EXPECT_TRUE(deviceFailed.isEmpty());

  QFile::copy(tone_, cacheFile(QStringLiteral("1")));
  testing::run(playback_->play());
  ASSERT_TRUE(deviceFailed.reach(1, 10000));
  ASSERT_EQ(halts_.size(), 1);
  EXPECT_EQ(halts_[0].en, QStringLiteral("The audio device cannot be opened; playback stopped"));
}

// A song nothing can be heard of is not shown as playing: the player stops on it and says why,
// once, and stays there (running on would fetch every song and play none) until the user starts
// again.
TEST_F(MpvPlaybackTest, ASongThatCannotBeOpenedStopsThePlayerOnItWithTheReason) {
  // A Subsonic server that cannot transcode the song answers so, with status 200.
  testing::FakeHttpServer cannotTranscode;
  cannotTranscode.on("GET", "/rest/stream.view",
                     testing::FakeAnswer::bytes(R"(<subsonic-response status="failed" version="1.10.2">)"
                                                R"(<error code="0" message="No way to transcode from mp3 to mp3"/>)"
                                                "</subsonic-response>")
                         .withHeader("Content-Type", "text/xml; charset=utf-8"));
  testing::FakeHttpServer unavailable;
  unavailable.on("GET", "/rest/stream.view", testing::FakeAnswer::statusOnly(503));
  struct Case {
    const char* name;
    bool brokenFile;
    QString upstream;
    QString reason;
  };
  const QList<Case> cases{
      {"a cached file that cannot be decoded", true, upstream_.baseUrl(),
       QStringLiteral("Cannot play \"Song 1\": its file cannot be read")},
      // Nothing listens on port 1 of the loopback: the connection is refused.
      {"a stream while the server is down", false, QStringLiteral("http://127.0.0.1:1/"),
       QStringLiteral("Cannot play \"Song 1\": the server cannot be reached")},
      {"a stream the server cannot make", false, cannotTranscode.baseUrl(),
       QStringLiteral("Cannot play \"Song 1\": the server sent a message instead of the audio; it may not convert "
                      "the song to the chosen quality")},
      {"a stream the server turns down", false, unavailable.baseUrl(),
       QStringLiteral("Cannot play \"Song 1\": the server answered 503")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(cacheFile(QStringLiteral("1")));
    if (c.brokenFile) {
      QFile file(cacheFile(QStringLiteral("1")));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(QByteArray(4096, 'x'));
    }
    upstreamUrl_ = c.upstream;
    halts_.clear();
    current_ = 0;
    playback_ = std::make_unique<MpvPlayback>(host(), QStringLiteral("Lirafon"),
                                              MpvOptions{{"ao", "null"}, {"ao-null-untimed", "yes"}});
    // The song before it was paused part of the way in.
    QFile::copy(tone_, cacheFile(QStringLiteral("2")));
    current_ = 1;
    testing::run(playback_->restore(900ms, PlayMode::all));
    waitUntil([this] { return std::chrono::abs(playback_->mpv().position() - 900ms) < 50ms; });
    current_ = 0;
    testing::SignalRecord failed(&playback_->mpv(), &MpvInstance::mediaFailed);
    testing::SignalRecord playing(&playback_->mpv(), &MpvInstance::playingChanged);
    testing::run(playback_->play());
    ASSERT_TRUE(failed.reach(1, 20000));
    EXPECT_TRUE(playback_->halted());
    EXPECT_FALSE(playback_->isPlaying());
    ASSERT_FALSE(playing.isEmpty());
    EXPECT_FALSE(playing.all().last().first().toBool()) << "the screens are told it does not play";
    EXPECT_EQ(current_, 0) << "the queue stays on the song";
    EXPECT_EQ(playback_->mpv().position(), 0ms) << "at its start, not where the song before it was";
    ASSERT_EQ(halts_.size(), 1);
    EXPECT_EQ(halts_[0].en, c.reason);
  }

  // A start by the user plays again.
  QFile::remove(cacheFile(QStringLiteral("1")));
  QFile::copy(tone_, cacheFile(QStringLiteral("1")));
  testing::run(playback_->play());
  EXPECT_FALSE(playback_->halted());
  EXPECT_TRUE(playback_->isPlaying());
  EXPECT_EQ(halts_.size(), 1);
}

// At start-up with the server down the restored song cannot load: the user, who started
// nothing, is told nothing; their own start of it is told why it fails.
TEST_F(MpvPlaybackTest, ARestoredSongThatCannotLoadIsToldOnlyWhenTheUserStartsIt) {
  // Nothing listens on port 1 of the loopback: the connection is refused.
  upstreamUrl_ = QStringLiteral("http://127.0.0.1:1/");
  testing::SignalRecord failed(&playback_->mpv(), &MpvInstance::mediaFailed);
  testing::run(playback_->restore(900ms, PlayMode::all));
  ASSERT_TRUE(failed.reach(1, 20000));
  // However libmpv reports the file's end, the queue stays on the song.
  waitUntil([] { return false; }, 500);
  EXPECT_TRUE(halts_.isEmpty());
  EXPECT_EQ(current_, 0);
  EXPECT_FALSE(playback_->isPlaying());

  testing::run(playback_->play());
  ASSERT_TRUE(failed.reach(2, 20000)) << "the start opens the song anew";
  ASSERT_EQ(halts_.size(), 1);
  EXPECT_EQ(halts_[0].en, QStringLiteral("Cannot play \"Song 1\": the server cannot be reached"));
  EXPECT_EQ(current_, 0);
}

}  // namespace
}  // namespace lirafon
