#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/notifiers/app_notifiers.h"
#include "core/memory_secret_store.h"
#include "core/preferences_store.h"
#include "core/registry/server_profile.h"
#include "core/registry/server_registry.h"
#include "core/settings/app_settings.h"
#include "core/storage_folders.h"
#include "library/library_database.h"
#include "library/library_sync_service.h"
#include "library/sql_values.h"
#include "playback/playback_controller.h"
#include "playback/playback_starter.h"
#include "servers/music_service_factory.h"
#include "servers/network_type.h"
#include "servers/server_connection_monitor.h"
#include "servers/server_manager.h"
#include "support/fake_player.h"
#include "support/fake_subsonic_library.h"
#include "support/fake_subsonic_server.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/task_outcome.h"
#include "ui/common/ui_test_support.h"
#include "ui/library/song_list_controller.h"
#include "ui/login/login_model.h"
#include "ui/player_bar/player_bar_model.h"
#include "ui/player_bar/screen_playback.h"
#include "ui/queue_panel/play_queue_model.h"
#include "ui/task_panel/background_task_list.h"

namespace lirafon {
namespace {

using testing::FakeSubsonicLibrary;

const testing::LibraryShape kLibrary{.songs = 30, .albums = 3, .artists = 2, .playlists = 2, .songsPerPlaylist = 4};

// The program as a new user meets it, in a temp folder: preferences, a secure store, the library
// file and storage folders of its own, the process's server manager over a registry of its own,
// online, and playback over a fake player on a manual clock.
class FirstSessionTest : public ::testing::Test {
 protected:
  FirstSessionTest()
      : registry_("device-id", "Lirafon", "1.0.0", "PC", "test-host"), server_("alice", "s3cret"),
        library_(server_, kLibrary) {
    server_.answer("ping", {});
  }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QLocale::setDefault(QLocale(QLocale::English));
    setSecretStore(std::make_shared<MemorySecretStore>());
    openPreferencesStore(dir_.filePath("lirafon.ini"));
    appSettings() = AppSettings();
    setStorageFolders({dir_.filePath("tmp"), dir_.filePath("support")});
    QDir().mkpath(storageFolders().audioCache());
    setCurrentNetworkType(NetworkType::wifi);
    ServerConnectionMonitor::instance().setOfflineMode(false);
    setAppDatabase(QCoro::waitFor(LibraryDatabase::open(dir_.filePath("lirafon.db"), MusicServerType::subsonic)));
    setAppNotifiers(&notifiers_);
    ServerManager::instance().setServiceFactory(
        [](std::shared_ptr<ServerProfile> profile, HttpClient& client) { return createMusicService(profile, client); });
    ServerManager::instance().attachRegistry(registry_);
    controller_ = std::make_shared<PlaybackController>(clock_);
    player_ = std::make_shared<testing::FakePlayer>(*controller_);
    controller_->addPlayer(PlayerType::local, player_);
    controller_->setPlayersReady();
    // What the start-up does before the screens follow playback: the now-playing entry reaches them.
    controller_->republishAudioInfo();
    starter_ = std::make_unique<PlaybackStarter>(*controller_, PlaybackStartHooks{}, clock_);
    playback_ = std::make_unique<ScreenPlayback>(*controller_, *starter_);
  }

  void TearDown() override {
    testing::settle();
    playback_.reset();
    starter_.reset();
    player_.reset();
    controller_.reset();
    ServerManager::instance().setServiceFactory({});
    ServerManager::instance().attachRegistry(emptyRegistry());
    setAppNotifiers(nullptr);
    setAppDatabase(nullptr);
    setCurrentNetworkType(NetworkType::none);
    setStorageFolders(StorageFolders::fromPlatform());
    appSettings() = AppSettings();
    QLocale::setDefault(QLocale::system());
    EXPECT_TRUE(server_.authProblems().isEmpty()) << server_.authProblems().join("\n").toStdString();
    EXPECT_TRUE(library_.problems().isEmpty()) << library_.problems().join("\n").toStdString();
  }

  static ServerRegistry& emptyRegistry() {
    static ServerRegistry registry("device-id", "Lirafon", "1.0.0", "PC", "test-host");
    return registry;
  }

  LoginServices services() {
    return {&ServerManager::instance(), &ServerConnectionMonitor::instance(), LibrarySyncService::instance(),
            storageFolders()};
  }

  qint64 rowsOf(const QString& table) {
    return testing::run(appDatabase()->run(
        [table](SQLite::Database& c) { return queryInteger(c, "SELECT count(*) FROM " + table); }));
  }


  QTemporaryDir dir_;
  testing::LogCapture log_;
  ServerRegistry registry_;
  testing::FakeSubsonicServer server_;
  FakeSubsonicLibrary library_;
  AppNotifiers notifiers_;
  testing::ManualClock clock_;
  std::shared_ptr<PlaybackController> controller_;
  std::shared_ptr<testing::FakePlayer> player_;
  std::unique_ptr<PlaybackStarter> starter_;
  std::unique_ptr<ScreenPlayback> playback_;
};

int currentRow(const PlayQueueModel& queue) {
  for (int row = 0; row < queue.rowCount(); ++row) {
    if (queue.data(queue.index(row), PlayQueueModel::currentRole).toBool()) {
      return row;
    }
  }
  return -1;
}

// Signing in to a Subsonic server empties what an earlier library left, the sync then mirrors the
// server while the task panel shows its progress, all songs list the mirrored songs, and a song
// played from that list shows on the player bar; "next" on the bar moves the queue on.
TEST_F(FirstSessionTest, SignInSyncOpenAllSongsPlayAndSkip) {
  testing::run(appDatabase()->run([](SQLite::Database& c) {
    c.exec("INSERT INTO song (_id, title, album, artist, album_id, artist_id, type) "
           "VALUES ('stale', 'Left over', 'Al', '/a/', 'al1', '/ar1/', 'music')");
  }));

  // Signing in.
  LoginModel login(services());
  login.selectServerType(MusicServerType::subsonic);
  LoginAttempt attempt;
  attempt.hostAddress = server_.baseUrl().chopped(1);
  attempt.username = "alice";
  attempt.password = "s3cret";
  testing::run(login.runLoginFlow(attempt));
  ASSERT_TRUE(testing::processUntil([&] { return login.state() != LoginState::loading; }));
  ASSERT_EQ(login.state(), LoginState::success) << login.message().value_or("").toStdString();
  const std::shared_ptr<ServerProfile> profile = registry_.currentProfile();
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->serverType, MusicServerType::subsonic);
  EXPECT_EQ(profile->username, "alice");
  ASSERT_TRUE(ServerManager::instance().currentService());
  EXPECT_EQ(rowsOf("song"), 0) << "the sign-in empties the library";

  // The sync, with the task panel's list following it.
  BackgroundTaskList tasks;
  tasks.follow();
  QList<BackgroundTaskType> shownTypes;
  QStringList shownTexts;
  QObject::connect(&tasks, &BackgroundTaskList::changed, [&] {
    for (const BackgroundTaskEvent& task : tasks.tasks()) {
      if (!shownTypes.contains(task.type)) {
        shownTypes << task.type;
      }
      if (task.message) {
        shownTexts << *task.message;
      }
    }
  });
  testing::run(LibrarySyncService::instance()->syncAll());
  QCoreApplication::processEvents();
  EXPECT_FALSE(LibrarySyncService::instance()->isSyncRunning());
  for (BackgroundTaskType type : {BackgroundTaskType::loadingData, BackgroundTaskType::loadingSong,
                                  BackgroundTaskType::loadingAlbum, BackgroundTaskType::loadingArtist,
                                  BackgroundTaskType::loadingSongList}) {
    EXPECT_TRUE(shownTypes.contains(type)) << enumName(type).toStdString();
  }
  EXPECT_TRUE(std::any_of(shownTexts.begin(), shownTexts.end(),
                          [](const QString& text) { return text.startsWith("Syncing song data"); }))
      << shownTexts.join("\n").toStdString();
  EXPECT_TRUE(tasks.tasks().isEmpty()) << "every task of the sync ended";
  EXPECT_EQ(rowsOf("song"), kLibrary.songs);

  // All songs, read from the mirrored library.
  SongListController allSongs(PageInfo{"all_music", "All songs", "", ""}, PlayMode::all);
  ASSERT_TRUE(testing::processUntil([&] { return allSongs.loader().heldCount() == kLibrary.songs; }));
  EXPECT_FALSE(allSongs.loader().hasMore());
  const QList<SongEntity> rows = allSongs.loadedSongs();
  QSet<QString> listed;
  for (const SongEntity& song : rows) {
    listed << song.id.value_or("?");
    EXPECT_FALSE(song.title.isEmpty());
  }
  QSet<QString> served;
  for (int i = 0; i < kLibrary.songs; ++i) {
    served << FakeSubsonicLibrary::songId(i);
  }
  EXPECT_EQ(listed, served);

  // Playing the first row, then "next" on the bar.
  PlayerBarModel bar(*playback_, true, PlayerBarModel::Hooks{});
  PlayQueueModel queue(*playback_);
  const SongListPlayStart start = testing::run(allSongs.playStart(0));
  testing::run(starter_->playSongList(start.list, start.index));
  ASSERT_TRUE(testing::processUntil([&] { return bar.currentItem() && bar.playing(); }))
      << player_->calls.join(", ").toStdString();
  EXPECT_EQ(bar.currentItem()->id, rows[0].id.value_or(""));
  EXPECT_EQ(bar.titleText(), rows[0].title);
  ASSERT_EQ(queue.rowCount(), kLibrary.songs);
  EXPECT_EQ(currentRow(queue), 0);

  bar.next();
  ASSERT_TRUE(testing::processUntil([&] { return bar.currentItem() && bar.currentItem()->id == rows[1].id; }));
  // The queue panel follows the player: a real one reports the duration of the song it opened.
  player_->reportDuration(std::chrono::seconds(200));
  ASSERT_TRUE(testing::processUntil([&] { return currentRow(queue) == 1; })) << currentRow(queue);
  EXPECT_EQ(queue.data(queue.index(1), PlayQueueModel::titleRole).toString(), rows[1].title);
}

}  // namespace
}  // namespace lirafon
