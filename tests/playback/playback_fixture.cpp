#include "playback_fixture.h"

#include <QCoro/QCoroTask>
#include <QDir>

#include "core/preferences_store.h"
#include "core/settings/app_settings.h"
#include "core/storage_folders.h"
#include "library/library_database.h"
#include "library/song_store.h"
#include "servers/network_type.h"
#include "servers/server_connection_monitor.h"
#include "servers/server_manager.h"

namespace lirafon::testing {

void PlaybackTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  log_ = std::make_unique<LogCapture>();
  openPreferencesStore(dir_.filePath(QStringLiteral("lirafon.ini")));
  appSettings() = AppSettings();
  setStorageFolders({dir_.filePath(QStringLiteral("tmp")), dir_.filePath(QStringLiteral("support"))});
  QDir().mkpath(storageFolders().audioCache());
  QDir().mkpath(storageFolders().defaultDownloads());
  setCurrentNetworkType(NetworkType::wifi);
  ServerConnectionMonitor::instance().setOfflineMode(false);
  setAppDatabase(QCoro::waitFor(LibraryDatabase::open(dir_.filePath(QStringLiteral("lirafon.db")),
                                                      MusicServerType::subsonic)));
  controller_ = std::make_shared<PlaybackController>(clock_);
  controller_->events().subscribe(&listener_, [this](const PlayerEvent& event) { controllerEvents_ << event; });
  player_ = std::make_shared<FakePlayer>(*controller_);
}

void PlaybackTest::TearDown() {
  // Loads still under way hold the controller and the library; let them end within the test.
  settle();
  player_.reset();
  controller_.reset();
  if (registry_) {
    static ServerRegistry empty("device-id", "Lirafon", "1.0.0", "Linux", "test-host");
    ServerManager::instance().setServiceFactory({});
    ServerManager::instance().attachRegistry(empty);
    registry_.reset();
  }
  setAppDatabase(nullptr);
  appSettings() = AppSettings();
  ServerConnectionMonitor::instance().setOfflineMode(false);
  log_.reset();
}

LibraryHold::LibraryHold()
    : job_(appDatabase()->run([released = release_.get_future().share()](SQLite::Database&) { released.wait(); })) {}

void LibraryHold::release() {
  if (!released_) {
    released_ = true;
    release_.set_value();
  }
}

std::shared_ptr<RecordingService> PlaybackTest::useRecordingService() {
  registry_ = std::make_unique<ServerRegistry>("device-id", "Lirafon", "1.0.0", "Linux", "test-host");
  ServerProfileInit init;
  ServerCredentials credentials;
  credentials.username = QStringLiteral("alice");
  credentials.password = QStringLiteral("pw");
  credentials.token = QStringLiteral("token-1");
  init.credentials.push_back(credentials);
  init.hosts = {HostInfo{QStringLiteral("http://127.0.0.1:9/"), true}};
  init.serverType = MusicServerType::jellyfin;
  registry_->addServer(ServerProfile::create(std::move(init)), true);
  ServerManager::instance().setServiceFactory([](std::shared_ptr<ServerProfile> profile, HttpClient& client) {
    return std::make_shared<RecordingService>(MusicServerType::jellyfin, std::move(profile), client);
  });
  ServerManager::instance().attachRegistry(*registry_);
  return std::static_pointer_cast<RecordingService>(ServerManager::instance().currentService());
}

void PlaybackTest::makePlayersReady() {
  controller_->addPlayer(PlayerType::local, player_);
  controller_->setPlayersReady();
}

void PlaybackTest::storeSongs(const QList<SongEntity>& songs) {
  QCoro::waitFor(saveSongs(songs));
}

bool PlaybackTest::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!done()) {
    if (elapsed.elapsed() >= limit.count()) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
  return true;
}

void PlaybackTest::settle() {
  constexpr int kRounds = 6;
  for (int round = 0; round < kRounds; ++round) {
    QCoreApplication::processEvents();
    if (const std::shared_ptr<LibraryDatabase> database = appDatabase()) {
      // The library runs one job at a time in order: this one ends after every earlier one.
      QCoro::waitFor(database->run([](SQLite::Database&) {}));
    }
    QCoreApplication::processEvents();
  }
}

bool PlaybackTest::waitForAudioInfoEvents(int count) {
  return waitUntil([this, count] { return audioInfoIds(controllerEvents_).size() >= count; });
}

QString PlaybackTest::audioCacheFolder() const {
  return storageFolders().audioCache();
}

SongEntity librarySong(const QString& id, const QString& title, qint64 durationSeconds) {
  SongEntity song;
  song.id = id;
  song.title = title.isEmpty() ? QStringLiteral("Title ") + id : title;
  song.album = QStringLiteral("Album ") + id;
  song.albumId = QStringLiteral("al-") + id;
  song.artists = {QStringLiteral("Artist")};
  song.artistIds = {QStringLiteral("ar-1")};
  song.type = QStringLiteral("music");
  song.suffix = QStringLiteral("mp3");
  song.duration = durationSeconds;
  song.createTime = QDateTime(QDate(2024, 1, 1), QTime(12, 0));
  song.computeSortKeys();
  return song;
}

QList<SongEntity> librarySongs(int count, qint64 durationSeconds) {
  QList<SongEntity> songs;
  for (int i = 0; i < count; ++i) {
    songs << librarySong(QStringLiteral("s%1").arg(i), QString(), durationSeconds);
  }
  return songs;
}

QList<AudioInfo> audioInfosOf(const QList<SongEntity>& songs) {
  QList<AudioInfo> infos;
  for (const SongEntity& song : songs) {
    infos << song.toAudioInfo();
  }
  return infos;
}

QStringList idsOf(const QList<AudioInfo>& songs) {
  QStringList ids;
  for (const AudioInfo& song : songs) {
    ids << song.id;
  }
  return ids;
}

QStringList audioInfoIds(const QList<PlayerEvent>& events) {
  QStringList ids;
  for (const PlayerEvent& event : events) {
    if (const auto* info = std::get_if<AudioInfoEvent>(&event)) {
      ids << (info->audioInfo ? info->audioInfo->id : QStringLiteral("none"));
    }
  }
  return ids;
}

}  // namespace lirafon::testing
