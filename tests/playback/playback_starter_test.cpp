/*
 * Checks how a queue is built from a screen's list, how a start reaches the controller and the
 * fake player, and how the queue of the last run returns. The fixture's hooks turn toasts, the
 * now-playing page and the mobile question into strings and counters that the tests read. Starts
 * are refused until the players are marked ready, which a test does with makePlayersReady or by
 * running initPlayback. outcomeOf and QCoro::waitFor run a coroutine to its end, while the manual
 * clock moves the throttle without real waiting. Tests that start playback end with settle, so
 * that background work is over before the fixture is taken down.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include <qcoro/qcorotimer.h>

#include "core/registry/random_salt.h"
#include "core/settings/app_settings.h"
#include "core/settings/personalization_settings.h"
#include "core/settings/player_settings.h"
#include "core/settings/transform_settings.h"
#include "library/song_store.h"
#include "playback/long_audio_tracker.h"
#include "playback/play_queue_builder.h"
#include "playback/playback_starter.h"
#include "playback/playback_state_saver.h"
#include "playback/playback_store.h"
#include "playback_fixture.h"
#include "servers/network_type.h"

namespace lirafon::testing {
namespace {

// A screen's list: the songs it has loaded and, behind them, the whole source.
class ListedSongs : public PlayableSongList {
 public:
  ListedSongs(QList<SongEntity> loaded, QList<SongEntity> source = {}, PlayMode mode = PlayMode::all)
      : loaded_(std::move(loaded)), source_(std::move(source)), mode_(mode) {}

  PageInfo pageInfo() const override { return info; }
  PlayMode playMode() const override { return mode_; }
  QList<SongEntity> loadedSongs() const override { return loaded_; }
  // With the default empty source this is false for any loaded list, so such a list counts as
  // complete and loadAllSongs is not needed.
  bool hasMorePages() const override { return source_.size() > loaded_.size(); }
  // Records the flag but does not shuffle: the songs come back in source order even for a random
  // load, so tests can name the expected ones. The min keeps `first` within the list, so a source
  // of 800 gives 500 and one of 3 gives 3.
  QCoro::Task<std::optional<QList<SongEntity>>> loadAllSongs(bool random) override {
    loadsAsked << random;
    co_return source_.first(std::min<qsizetype>(source_.size(), 500));
  }
  void replaceLoadedSongs(QList<SongEntity> songs) override { loaded_ = std::move(songs); }

  // Public so that a test can change the type between two plays; type and id together give the
  // queue id "album=al-1".
  PageInfo info{QStringLiteral("album"), QStringLiteral("Album"), QString(), QStringLiteral("al-1")};
  QList<bool> loadsAsked;

 private:
  QList<SongEntity> loaded_;
  QList<SongEntity> source_;
  PlayMode mode_;
};

class PlaybackStarterTest : public PlaybackTest {
 protected:
  // The base SetUp comes first because the starter is made from its controller and clock.
  void SetUp() override {
    PlaybackTest::SetUp();
    PlaybackStartHooks hooks;
    hooks.showInfoToast = [this](const TextPair& text) { toasts << text.en; };
    hooks.showLoadingToast = [this] { toasts << QStringLiteral("loading"); };
    hooks.hideLoadingToast = [this] { toasts << QStringLiteral("hidden"); };
    hooks.showNowPlaying = [this] { ++nowPlayingShown; };
    hooks.confirmMobileStream = [this]() -> QCoro::Task<bool> {
      ++mobileAsked;
      co_return mobileAnswer;
    };
    // Adds the fixture's own fake player, which is why tests can compare currentPlayer() with
    // player_ and read its calls.
    hooks.createPlayers = [this](PlaybackController& controller) { controller.addPlayer(PlayerType::local, player_); };
    starter_ = std::make_unique<PlaybackStarter>(*controller_, hooks, clock_);
  }
  // The starter works on the controller and clock of the base fixture, so it goes before they are
  // torn down.
  void TearDown() override {
    starter_.reset();
    PlaybackTest::TearDown();
  }

  // The star takes the result out of the finished task; the optional that remains is the builder's
  // own answer, empty when there is nothing to play.
  std::optional<PlayQueue> build(const std::shared_ptr<ListedSongs>& list, std::optional<int> index) {
    return *outcomeOf(buildPlayQueue(list, list->hasMorePages(), index, list->pageInfo(), list->playMode(),
                                     pageSourceKey(list->pageInfo())))
                .value;
  }

  // `current` is passed on unchecked, so a test can also make a queue whose index lies past its
  // end, as queueOf(3, 3) does.
  PlayQueue queueOf(int count, int current, QString id = QStringLiteral("all_music"), PlayMode mode = PlayMode::all) {
    return PlayQueue(audioInfosOf(librarySongs(count)), current, {}, std::move(id), mode);
  }

  std::unique_ptr<PlaybackStarter> starter_;
  QStringList toasts;
  int nowPlayingShown = 0;
  int mobileAsked = 0;
  bool mobileAnswer = false;
};

TEST_F(PlaybackStarterTest, TheQueueIsAWindowOf500AroundTheChosenSong) {
  const auto list = std::make_shared<ListedSongs>(librarySongs(1200));
  struct Case {
    int chosen;
    int first;
    int current;
  };
  // The window starts 250 songs before the chosen one, kept between 0 and 1200 - 500 = 700. Song
  // 600 gives 350 and index 250; song 1000 would give 750, is held at 700 and gets index 300; song
  // 100 would give -150, is held at 0 and keeps index 100.
  for (const Case c : {Case{600, 350, 250}, Case{1000, 700, 300}, Case{100, 0, 100}}) {
    const std::optional<PlayQueue> queue = build(list, c.chosen);
    ASSERT_TRUE(queue);
    EXPECT_EQ(queue->songs.size(), 500);
    EXPECT_EQ(queue->songs.first().id, QStringLiteral("s%1").arg(c.first));
    EXPECT_EQ(queue->currentIndex, c.current);
    EXPECT_EQ(queue->currentSong()->id, QStringLiteral("s%1").arg(c.chosen));
    EXPECT_EQ(queue->id, "album=al-1");
    EXPECT_EQ(queue->pageInfo->id, "al-1");
  }
  // s849 is the last song of the first window, 350 + 499, so its row shows that the rows reach the
  // window's end.
  EXPECT_TRUE(QCoro::waitFor(findLocalSongState("s849"))) << "every queued song has a local_song row";
  // An empty list gives no queue at all, not a queue without songs.
  EXPECT_FALSE(build(std::make_shared<ListedSongs>(QList<SongEntity>{}), 0));
}

TEST_F(PlaybackStarterTest, APartlyLoadedListPlaysTheFirst500OfItsSource) {
  const QList<SongEntity> source = librarySongs(800);
  // 100 songs loaded out of 800 means more pages, which makes the builder ask the list for the
  // rest. Song 40 keeps its place because the loaded songs start the same way as the source.
  const auto list = std::make_shared<ListedSongs>(source.first(100), source);
  const std::optional<PlayQueue> queue = build(list, 40);
  EXPECT_EQ(list->loadsAsked, (QList<bool>{false}));
  EXPECT_EQ(list->loadedSongs().size(), 500) << "the list now holds what was loaded";
  EXPECT_EQ(queue->songs.size(), 500);
  EXPECT_EQ(queue->currentIndex, 40);

  // The loaded part is s600 to s699, so index 5 is s605, while the load brings s0 to s499. The
  // chosen song is put in front and the size stays 500, so one of the loaded songs has to give
  // way.
  const auto shuffled = std::make_shared<ListedSongs>(source.mid(600, 100), source, PlayMode::shuffle);
  const std::optional<PlayQueue> random = build(shuffled, 5);
  EXPECT_EQ(shuffled->loadsAsked, (QList<bool>{true}));
  EXPECT_EQ(random->songs.size(), 500);
  EXPECT_EQ(random->songs.first().id, "s605") << "the chosen song was not among them and comes first";
  EXPECT_EQ(random->currentIndex, 0);
}

TEST_F(PlaybackStarterTest, AChosenSongTheSourceLostPlaysFromTheStart) {
  const QList<SongEntity> source = librarySongs(800);
  // "gone" is on the screen but not in the 800 songs of the source. Unlike the shuffled list
  // above, an ordered one does not add the missing song, and index 0 is s0.
  const auto list = std::make_shared<ListedSongs>(QList<SongEntity>{librarySong("gone")}, source);
  const std::optional<PlayQueue> queue = build(list, 0);
  EXPECT_EQ(queue->currentIndex, 0);
  EXPECT_EQ(queue->currentSong()->id, "s0");
}

TEST_F(PlaybackStarterTest, LongAudioIsLeftOutAroundShortSongs) {
  appSettings().playerSettings().excludeLongAudio = true;
  // The limit is in minutes while the songs count seconds: 7 minutes are 420 s, so 421 is left out
  // and exactly 420 stays.
  appSettings().playerSettings().longAudioMinDuration = 7;
  const QList<SongEntity> songs = {librarySong("short", {}, 180), librarySong("long", {}, 421),
                                   librarySong("limit", {}, 420), librarySong("book", {}, 1800)};
  EXPECT_EQ(idsOf(audioInfosOf(queueWindow(songs, songs[0], songs))), (QStringList{"short", "limit"}));
  EXPECT_EQ(queueWindow(songs, songs[3], songs).size(), 4) << "a long chosen song keeps them all";
  const QList<SongEntity> allLong = {librarySong("a", {}, 900), librarySong("b", {}, 1000)};
  // Both candidates are long and the chosen song is short, so the filter leaves nothing. The third
  // argument then takes over unfiltered: all 4 of its songs, the long ones included.
  EXPECT_EQ(queueWindow(allLong, librarySong("c", {}, 60), songs).size(), 4) << "nothing left: the list's songs";
}

TEST_F(PlaybackStarterTest, BuildingAQueueKeepsTheStoredLocalStates) {
  SongEntity stale = librarySong("s1");
  // This copy has the same id but neither file path nor progress. Writing it back while building
  // the queue would lose the cached file and the place reached in the song.
  stale.localSong = LocalSong{.id = "s1"};
  LocalSong stored{.id = "s1"};
  stored.cachedFilePath = QStringLiteral("Artist - Title.flac");
  stored.lastPlayProgress = 1234;
  QCoro::waitFor(saveLocalSongState(stored));
  build(std::make_shared<ListedSongs>(QList<SongEntity>{librarySong("s0"), stale}), 1);
  const std::optional<LocalSong> after = QCoro::waitFor(findLocalSongState("s1"));
  EXPECT_EQ(after->cachedFilePath, "Artist - Title.flac") << "the list's older copy must not replace it";
  EXPECT_EQ(after->lastPlayProgress, 1234);
  // A song without a row still gets one, so building adds rows but leaves existing ones as they
  // are.
  EXPECT_TRUE(QCoro::waitFor(findLocalSongState("s0")));
}

TEST_F(PlaybackStarterTest, StartsWaitForThePlayersAndPassTheThrottle) {
  starter_->startQueue(queueOf(3, 0));
  EXPECT_EQ(toasts, (QStringList{"Connecting to the server"}));
  EXPECT_FALSE(controller_->queue());

  makePlayersReady();
  // The refused start above does not count for the throttle: this one passes although the test has
  // not moved the clock since.
  starter_->startQueue(queueOf(3, 1, "first"));
  clock_.advance(std::chrono::milliseconds(499));
  starter_->startQueue(queueOf(3, 2, "dropped"));
  EXPECT_EQ(controller_->queue()->id, "first");
  // Now 500 ms have passed since "first" and only 1 ms since "dropped". The start passes, so a
  // dropped one does not begin a new wait.
  clock_.advance(std::chrono::milliseconds(1));
  starter_->startQueue(queueOf(3, 2, "later"));
  EXPECT_EQ(controller_->queue()->id, "later");
  settle();
}

// What the players are made of is loaded at the first play, once, however many plays wait for
// it; a load that failed is tried again by the next play.
TEST_F(PlaybackStarterTest, ThePlayersAreMadeAtTheFirstPlay) {
  int prepared = 0;
  bool loads = false;
  QTimer loaded;
  loaded.setSingleShot(true);
  PlaybackStartHooks hooks = starter_->hooks();
  // The wait on the timer keeps the load open until the event loop runs, and `loads` is read only
  // after it. The lambda refers to the test's locals, which have to outlive every load.
  hooks.preparePlayers = [&]() -> QCoro::Task<bool> {
    ++prepared;
    co_await qCoro(loaded).waitForTimeout();
    co_return loads;
  };
  starter_->setHooks(hooks);
  outcomeOf(starter_->initPlayback());
  EXPECT_TRUE(controller_->playersReady()) << "plays are taken";
  EXPECT_TRUE(controller_->players().isEmpty()) << "no queue came back: nothing is loaded yet";
  EXPECT_EQ(prepared, 0);

  // The timer is started before the play, so that the load finds a timeout to wait for.
  loaded.start(0);
  outcomeOf(starter_->startQueueNow(queueOf(3, 0)));
  EXPECT_EQ(prepared, 1);
  EXPECT_TRUE(controller_->players().isEmpty());
  EXPECT_FALSE(controller_->queue()) << "nothing starts without a player";

  loads = true;
  loaded.start(0);
  // Both plays are issued before the event loop runs again, so the second one meets the load of
  // the first still under way. The clock stands still between them, yet neither is dropped:
  // startQueueNow does not go through the throttle.
  auto first = starter_->startQueueNow(queueOf(3, 1, "first"));
  auto second = starter_->startQueueNow(queueOf(3, 2, "second"));
  outcomeOf(std::move(first));
  outcomeOf(std::move(second));
  EXPECT_EQ(prepared, 2) << "tried again, and once for both plays";
  EXPECT_EQ(controller_->players().size(), 1);
  EXPECT_EQ(controller_->currentPlayer(), player_);
  // Both plays go on after the shared load, and the later request is the one that stays.
  EXPECT_EQ(controller_->queue()->id, "second");
  EXPECT_EQ(player_->calls.last(), "play");
  settle();
}

// A press on a song row readies the players before the tap that plays: the play waits for that
// one load instead of starting another, and later preparations find it done.
TEST_F(PlaybackStarterTest, AnEarlyPreparationIsTheOneThePlayWaitsFor) {
  int prepared = 0;
  QTimer loaded;
  loaded.setSingleShot(true);
  PlaybackStartHooks hooks = starter_->hooks();
  hooks.preparePlayers = [&]() -> QCoro::Task<bool> {
    ++prepared;
    co_await qCoro(loaded).waitForTimeout();
    co_return true;
  };
  starter_->setHooks(hooks);
  outcomeOf(starter_->initPlayback());

  // An hour keeps the load open for as long as the test needs; starting the timer again with 0
  // below ends it.
  loaded.start(std::chrono::hours(1));
  auto pressed = starter_->preparePlayers();
  auto playing = starter_->startQueueNow(queueOf(3, 0));
  EXPECT_EQ(prepared, 1);
  EXPECT_TRUE(controller_->players().isEmpty()) << "a preparation makes no player";
  loaded.start(0);
  EXPECT_EQ(outcomeOf(std::move(pressed)).value, true);
  outcomeOf(std::move(playing));
  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(controller_->players().size(), 1);
  EXPECT_EQ(player_->calls.last(), "play");

  // A finished load answers true at once and does not call the hook again.
  EXPECT_EQ(outcomeOf(starter_->preparePlayers()).value, true);
  EXPECT_EQ(prepared, 1);
  settle();
}

// The first play's load is the longest step on its way to the first sound: it runs while the
// queue is read from the library, not after.
TEST_F(PlaybackStarterTest, AListThatStartsToPlayLoadsThePlayersWhileItsQueueIsBuilt) {
  int prepared = 0;
  PlaybackStartHooks hooks = starter_->hooks();
  hooks.preparePlayers = [&]() -> QCoro::Task<bool> {
    ++prepared;
    co_return true;
  };
  starter_->setHooks(hooks);
  outcomeOf(starter_->initPlayback());
  // Storing needs the library's thread, so it has to come before the hold.
  storeSongs(librarySongs(3));

  // While the thread is held the queue cannot be read. A hook call counted before the release
  // therefore proves that the load did not wait for the queue.
  LibraryHold hold;
  auto playing = starter_->playSongList(std::make_shared<ListedSongs>(librarySongs(3)), 1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(controller_->queue()) << "the queue waits for the library";
  EXPECT_EQ(prepared, 1);
  hold.release();
  outcomeOf(std::move(playing));
  ASSERT_TRUE(waitUntil([&] { return controller_->queue().has_value(); }));
  EXPECT_EQ(controller_->currentQueueSong()->id, "s1");
  EXPECT_EQ(prepared, 1);
  settle();
}

TEST_F(PlaybackStarterTest, StartingRotatesToTheChosenSongAndPlays) {
  makePlayersReady();
  outcomeOf(starter_->startQueueNow(queueOf(6, 3)));
  // The songs are turned so that the chosen one leads: index 3 of 6 gives s3 to s5, then s0 to s2.
  // The play order counts from 0 again and the position becomes 0.
  EXPECT_EQ(idsOf(controller_->queue()->songs), (QStringList{"s3", "s4", "s5", "s0", "s1", "s2"}));
  EXPECT_EQ(controller_->currentQueuePosition(), 0);
  EXPECT_EQ(controller_->queue()->effectiveIndices, (QList<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(player_->calls, (QStringList{"fadeVolume out", "play"}));
  EXPECT_EQ(nowPlayingShown, 1);

  player_->calls.clear();
  // The same queue id and the same current song mean a press on what already plays, so the player
  // is toggled and the queue is not started again.
  outcomeOf(starter_->startQueueNow(queueOf(6, 3)));
  EXPECT_TRUE(logText().contains(QStringLiteral("相同的媒体资源，切换播放状态")));
  EXPECT_EQ(player_->calls, (QStringList{"togglePlayPause"}));
  EXPECT_FALSE(player_->isPlaying());

  appSettings().personalizationSettings().autoOpenPlayingPage = false;
  outcomeOf(starter_->startQueueNow(queueOf(8, 5, "mixed", PlayMode::shuffle)));
  // In shuffle mode the chosen song still comes first, whatever order the others get.
  EXPECT_EQ(controller_->currentQueueSong()->id, "s5");
  EXPECT_EQ(controller_->currentQueuePosition(), 0);
  EXPECT_EQ(controller_->orderedQueueItems().size(), 8);
  // Still 1: the toggle did not open the page again, and with the setting off the new queue did
  // not either.
  EXPECT_EQ(nowPlayingShown, 1);
  settle();
}

TEST_F(PlaybackStarterTest, PlayingASongNowPutsItRightAfterTheCurrentOne) {
  storeSongs(librarySongs(5));
  makePlayersReady();
  outcomeOf(starter_->playSongNow("s4"));
  settle();
  ASSERT_TRUE(controller_->queue());
  // Without a queue to insert into, the song gets one of its own under a made-up id of 10
  // characters.
  EXPECT_EQ(controller_->queue()->id.size(), 10);
  EXPECT_EQ(idsOf(controller_->orderedQueueItems()), (QStringList{"s4"}));

  controller_->setQueue(PlayQueue(audioInfosOf(librarySongs(4)), 1, {}, QStringLiteral("all_music"), PlayMode::all));
  outcomeOf(starter_->playSongNow("s3"));
  // The current song was s1 at index 1, so s3 moves from place 3 to place 2 and becomes current.
  EXPECT_EQ(idsOf(controller_->orderedQueueItems()), (QStringList{"s0", "s1", "s3", "s2"})) << "moved, not doubled";
  EXPECT_EQ(controller_->currentQueueSong()->id, "s3");
  EXPECT_EQ(player_->calls.last(), "play");
  outcomeOf(starter_->playSongNow("not-in-library"));
  // An id the library does not know leaves the queue as it was.
  EXPECT_EQ(controller_->orderedQueueItems().size(), 4);
  settle();
}

TEST_F(PlaybackStarterTest, AMobileConnectionAsksBeforeAListPlays) {
  makePlayersReady();
  setCurrentNetworkType(NetworkType::mobile);
  const auto list = std::make_shared<ListedSongs>(librarySongs(3));
  outcomeOf(starter_->playSongList(list, 1));
  EXPECT_EQ(mobileAsked, 1);
  // mobileAnswer starts as false, so the question was answered with no and nothing may start.
  EXPECT_FALSE(controller_->queue());

  mobileAnswer = true;
  outcomeOf(starter_->playSongList(list, 1));
  EXPECT_EQ(controller_->queue()->id, "album=al-1");

  list->info.type = QStringLiteral("local_music");
  // One second is past the 500 ms throttle, so the play cannot be dropped for coming too soon
  // after the last.
  clock_.advance(std::chrono::seconds(1));
  outcomeOf(starter_->playSongList(list, 2));
  EXPECT_EQ(mobileAsked, 2) << "local music needs no stream";
  EXPECT_EQ(controller_->queue()->id, "local_music=al-1");
  // The network type is not part of the fixture, so it is set back here; otherwise later tests
  // would be asked too.
  setCurrentNetworkType(NetworkType::wifi);
  settle();
}

class RestoreTest : public PlaybackStarterTest {
 protected:
  // A queue of the last run: its songs' order in local_song and its JSON in the settings.
  void saveLastRun(const QList<SongEntity>& songs, PlayQueue queue) {
    // The rows must exist before the order is saved, because saveQueueOrder numbers existing rows
    // and adds none. `songs` and `queue` are separate so that a test can let them disagree.
    storeSongs(songs);
    QStringList ids;
    for (const SongEntity& song : songs) {
      ids << *song.id;
    }
    QCoro::waitFor(ensureLocalSongRows(ids));
    QCoro::waitFor(saveQueueOrder(ids));
    // Goes through JSON so that the restore sees what a saved queue really carries over, not the
    // object in memory.
    appSettings().lastPlaylist() = PlayQueue::fromJson(queue.toJson());
  }
};

TEST_F(RestoreTest, TheLastQueueReturnsWhenAllItsSongsAreStillThere) {
  PlayQueue saved = queueOf(3, 2, "album=al-1", PlayMode::shuffle);
  // currentIndex counts in play order, not in the song list: place 2 of {2, 0, 1} holds 1, so the
  // current song is s1.
  saved.effectiveIndices = {2, 0, 1};
  saved.position = 95000;
  saveLastRun(librarySongs(3), saved);
  bool followedUp = false;
  outcomeOf(starter_->restoreLastQueueOnStart([&followedUp]() -> QCoro::Task<void> {
    followedUp = true;
    co_return;
  }));
  EXPECT_TRUE(followedUp);
  EXPECT_TRUE(controller_->playersReady());
  EXPECT_EQ(controller_->currentPlayer(), player_) << "a queue that comes back brings the players";
  ASSERT_TRUE(controller_->queue());
  EXPECT_EQ(controller_->queue()->effectiveIndices, (QList<int>{2, 0, 1}));
  EXPECT_EQ(controller_->queue()->position, 95000);
  EXPECT_EQ(controller_->currentQueueSong()->id, "s1");
  EXPECT_TRUE(logText().contains(QStringLiteral("上次播放队列歌曲数量：3")));
  EXPECT_TRUE(logText().contains(QStringLiteral("播放列表恢复完成")));
  EXPECT_TRUE(starter_->stateSaver());
  EXPECT_TRUE(starter_->longAudioTracker());

  // The saved queue is still in the settings, so a second restore would bring it back over
  // "other".
  controller_->setQueue(queueOf(1, 0, "other"));
  outcomeOf(starter_->initPlayback());
  EXPECT_EQ(controller_->queue()->id, "other") << "once per process";
  settle();
}

TEST_F(RestoreTest, AQueueMissingSongsOrWithADamagedOrderIsNotRestored) {
  const QList<SongEntity> songs = librarySongs(3);
  // The saved queue names three songs but only two have a stored order. A partial queue would
  // shift its indices, so it is refused as a whole, yet plays are still taken afterwards.
  saveLastRun(songs.first(2), queueOf(3, 0));
  outcomeOf(starter_->initPlayback());
  EXPECT_FALSE(controller_->queue());
  EXPECT_TRUE(logText().contains(QStringLiteral("上次播放队列歌曲数量：2")));
  EXPECT_TRUE(controller_->playersReady());
}

TEST_F(RestoreTest, ADamagedSavedOrderIsRefused) {
  PlayQueue repeated = queueOf(3, 1);
  repeated.effectiveIndices = {0, 0, 1};
  PlayQueue outside = queueOf(3, 1);
  outside.effectiveIndices = {0, 1, 7};
  // The first order repeats 0 and lacks 2, the second points to 7 among three songs, and the third
  // has a current index one past the last song.
  for (const PlayQueue& damaged : {repeated, outside, queueOf(3, 3)}) {
    // A restore runs only once, so each case needs its own starter, and a new controller shows
    // that no queue came from the case before. The starter is declared second and so destroyed
    // first.
    const auto controller = std::make_shared<PlaybackController>(clock_);
    PlaybackStarter starter(*controller, PlaybackStartHooks{}, clock_);
    saveLastRun(librarySongs(3), damaged);
    outcomeOf(starter.initPlayback());
    EXPECT_FALSE(controller->queue());
  }
}

}  // namespace
}  // namespace lirafon::testing
