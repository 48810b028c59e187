/*
 * Drives the play tracker with a fake clock and reported player positions. Passing a quarter of a
 * song moves a counter on; the first mark records the play with the server and the local store,
 * and each of the three marks sends a HEAD request that prepares a song further ahead. The fixture
 * must store the songs and set the queue before the tracker is built, and a test raises
 * expectedRequests before the tick that should send one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/event_bus.h"
#include "core/settings/app_settings.h"
#include "core/settings/play_mode_settings.h"
#include "core/settings/transform_settings.h"
#include "core/song_list_refresh_event.h"
#include "library/song_store.h"
#include "playback/cached_audio_path.h"
#include "playback/play_tracker.h"
#include "playback_fixture.h"
#include "servers/http_client.h"
#include "support/fake_http_server.h"

namespace lirafon::testing {
namespace {

using std::chrono::seconds;

class PlayTrackerTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    service_ = useRecordingService();
    service_->streamBase = server_.baseUrl();
    server_.setFallback([](const ReceivedRequest&) { return FakeAnswer::bytes("transcoded"); });
    appSettings().transformSettings().wifiOnlineAudioQuality = AudioQuality::high;
    // With the queue at s3 of five songs, looping lets the songs ahead run on from s4 to s0 and
    // s1.
    appSettings().playModeSettings().loopMode = true;
    songs_ = librarySongs(5);
    storeSongs(songs_);
    makePlayersReady();
    controller_->republishAudioInfo();
    controller_->setQueue(PlayQueue(audioInfosOf(songs_), 3, {}, "q", PlayMode::all));
    tracker_ = std::make_unique<PlayTracker>(*controller_, clock_, &client_);
    tracker_->onSongChange = [this] { ++songChanges; };
    appEventBus().subscribe<SongListRefreshEvent>(&listener_, [this](const SongListRefreshEvent&) { ++refreshes; });
  }
  void TearDown() override {
    // Lets work in progress finish first, then drops the tracker before the base fixture takes
    // down the controller it refers to.
    settle();
    tracker_.reset();
    PlaybackTest::TearDown();
  }

  // Plays the current song from 0 with the given duration.
  void startPlaying(seconds duration) {
    player_->reportDuration(duration);
    player_->reportPosition(seconds(0));
    outcomeOf(player_->play());
  }
  // Sets the position and lets one tick pass, with what it sent.
  void tickAt(std::chrono::milliseconds position) {
    player_->reportPosition(position);
    clock_.advance(seconds(1));
    waitUntil([this] { return server_.requests().size() >= expectedRequests; }, std::chrono::seconds(2));
    settle();
  }
  QStringList preparedPaths() const {
    QStringList paths;
    for (const ReceivedRequest& request : server_.requests()) {
      EXPECT_EQ(request.method, "HEAD");
      EXPECT_TRUE(request.header("authorization").value_or("").contains("Token=\"token-1\""));
      paths << request.path;
    }
    return paths;
  }
  // The song must be in the store, as the found value is used without a check.
  qint64 playCount(const QString& id) { return QCoro::waitFor(findSongById(id))->playCount; }

  FakeHttpServer server_;
  HttpClient client_;
  std::shared_ptr<RecordingService> service_;
  QList<SongEntity> songs_;
  std::unique_ptr<PlayTracker> tracker_;
  int songChanges = 0;
  int refreshes = 0;
  int expectedRequests = 0;
};

TEST_F(PlayTrackerTest, EachQuarterRecordsOnceAndPreparesOneSongFurtherAhead) {
  startPlaying(seconds(200));
  ASSERT_EQ(tracker_->trackedSongId(), "s3");
  const QDateTime started = *tracker_->startTime();
  // Marks for 200 s lie at 50, 100 and 150 s. Exactly 50 s is not past the first; one millisecond
  // more is.
  tickAt(seconds(50));
  EXPECT_EQ(tracker_->quarterCounter(), 1) << "a quarter must be passed";
  expectedRequests = 1;
  tickAt(std::chrono::milliseconds(50'001));
  EXPECT_EQ(tracker_->quarterCounter(), 2);
  ASSERT_EQ(service_->scrobbles.size(), 1);
  EXPECT_EQ(service_->scrobbles[0].id, "s3");
  EXPECT_TRUE(service_->scrobbles[0].submission);
  // Two ticks have run, yet the recorded start has moved by only the first one's second.
  EXPECT_EQ(service_->scrobbles[0].time, started.addSecs(1).toMSecsSinceEpoch()) << "the start moves a second a tick";
  EXPECT_EQ(playCount("s3"), 1);
  EXPECT_EQ(QCoro::waitFor(findSongById("s3"))->lastPlayTime, started.addSecs(1));
  EXPECT_EQ(refreshes, 1);

  expectedRequests = 2;
  tickAt(seconds(101));
  expectedRequests = 3;
  tickAt(seconds(151));
  // No mark lies beyond 150 s, so the expected count stays at 3 and the counter at 4.
  tickAt(seconds(199));
  EXPECT_EQ(tracker_->quarterCounter(), 4);
  EXPECT_EQ(preparedPaths(), (QStringList{"/stream/s4", "/stream/s0", "/stream/s1"}));
  EXPECT_EQ(service_->scrobbles.size(), 1);
  EXPECT_EQ(playCount("s3"), 1);
  EXPECT_EQ(player_->calls, (QStringList{"play"})) << "the quarter marks leave the player alone";
}

TEST_F(PlayTrackerTest, ANewSongOrAResumeOnAnotherSongStartsTheCountAgain) {
  startPlaying(seconds(200));
  outcomeOf(controller_->next());
  EXPECT_EQ(tracker_->trackedSongId(), "s4");
  EXPECT_EQ(tracker_->quarterCounter(), 1);
  EXPECT_EQ(songChanges, 1) << "the two publications of one change count once";

  outcomeOf(player_->pause());
  // The jump happens while paused, so the tracker keeps s4 until play is called.
  controller_->jumpToIndex(0);
  settle();
  EXPECT_EQ(tracker_->trackedSongId(), "s4") << "a paused song's start waits for playing";
  outcomeOf(player_->play());
  EXPECT_EQ(tracker_->trackedSongId(), "s0");
}

TEST_F(PlayTrackerTest, ShortSongsAreNeitherCountedNorPreparedFor) {
  startPlaying(seconds(3));
  const QDateTime started = *tracker_->startTime();
  tickAt(seconds(3));
  EXPECT_EQ(tracker_->quarterCounter(), 1);
  // Even the start time stands still here, unlike in a longer song, where a tick moves it by a
  // second.
  EXPECT_EQ(*tracker_->startTime(), started);
  EXPECT_TRUE(service_->scrobbles.isEmpty());
  EXPECT_TRUE(server_.requests().isEmpty());
}

TEST_F(PlayTrackerTest, ASeekFarAheadStepsOneQuarterPerTick) {
  startPlaying(seconds(200));
  expectedRequests = 1;
  // 160 s is past all three marks, but this tick takes just the first. The next two ticks catch
  // up, so no song ahead is skipped.
  tickAt(seconds(160));
  EXPECT_EQ(tracker_->quarterCounter(), 2);
  expectedRequests = 2;
  tickAt(seconds(161));
  expectedRequests = 3;
  tickAt(seconds(162));
  EXPECT_EQ(tracker_->quarterCounter(), 4);
  EXPECT_EQ(preparedPaths(), (QStringList{"/stream/s4", "/stream/s0", "/stream/s1"}));
}

TEST_F(PlayTrackerTest, OriginStreamsAndCachedFilesNeedNoRequest) {
  AudioInfo m4a = songs_[0].toAudioInfo();
  // At the quality set in SetUp an m4a song is streamed as it is, so there is no transcoding to
  // start in advance.
  m4a.format = QStringLiteral("m4a");
  EXPECT_TRUE(*outcomeOf(tracker_->prepareUpcomingSong(m4a)).value);
  const AudioInfo cached = songs_[1].toAudioInfo();
  // A file at the cached path is enough to make the request unnecessary.
  QFile file(cachedAudioPath(cached));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("audio");
  file.close();
  EXPECT_TRUE(*outcomeOf(tracker_->prepareUpcomingSong(cached)).value);
  EXPECT_TRUE(*outcomeOf(tracker_->prepareUpcomingSong(std::nullopt)).value);
  EXPECT_TRUE(server_.requests().isEmpty());

  // An empty answer reports false, as the prepared stream has no length yet.
  server_.setFallback([](const ReceivedRequest&) { return FakeAnswer::bytes(""); });
  EXPECT_FALSE(*outcomeOf(tracker_->prepareUpcomingSong(songs_[2].toAudioInfo())).value) << "no length yet";
  // A failed request is logged and still returns true, unlike the answer without a length.
  server_.setFallback([](const ReceivedRequest&) { return FakeAnswer::statusOnly(500); });
  EXPECT_TRUE(*outcomeOf(tracker_->prepareUpcomingSong(songs_[2].toAudioInfo())).value);
  EXPECT_TRUE(logText().contains(QStringLiteral("通知歌曲失败：")));
}

}  // namespace
}  // namespace lirafon::testing
