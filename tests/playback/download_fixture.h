#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "core/background_task_event.h"
#include "core/preferences_store.h"
#include "core/event_bus.h"
#include "core/records/download_task.h"
#include "core/registry/server_registry.h"
#include "core/settings/app_settings.h"
#include "core/storage_folders.h"
#include "library/download_task_store.h"
#include "library/library_database.h"
#include "library/song_store.h"
#include "playback/download_queue.h"
#include "servers/http_client.h"
#include "servers/network_type.h"
#include "servers/server_connection_monitor.h"
#include "servers/server_manager.h"
#include "servers/subsonic/subsonic_interceptor.h"
#include "servers/subsonic/subsonic_service.h"
#include "support/fake_subsonic_server.h"
#include "support/log_capture.h"
#include "support/task_outcome.h"

namespace lirafon::testing {

// Each test gets: a library file, storage folders and settings in a temp dir, the network up, a
// fake Subsonic server (alice / pw) whose service is the current one, and a download queue of
// its own that probes without real pauses. The events of the queue are recorded.
class DownloadTest : public ::testing::Test {
 protected:
  DownloadTest() : registry_("device-id", "Lirafon", "1.0.0", "Linux", "test-host"), server("alice", "pw") {
    client_.addInterceptor(std::make_shared<SubsonicInterceptor>());
  }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    appSettings() = AppSettings();
    openPreferencesStore(dir_.filePath("lirafon.ini"));
    setStorageFolders({dir_.filePath("cache"), dir_.filePath("support")});
    QDir().mkpath(storageFolders().defaultDownloads());
    setAppDatabase(QCoro::waitFor(LibraryDatabase::open(dir_.filePath("lirafon.db"), MusicServerType::subsonic)));
    setCurrentNetworkType(NetworkType::wifi);
    ServerConnectionMonitor::instance().setOfflineMode(false);
    useServer();
    queue = makeQueue();
    appEventBus().subscribe<DownloadTask>(&listener_, [this](const DownloadTask& task) { transfers << task; });
    appEventBus().subscribe<BackgroundTaskEvent>(&listener_, [this](const BackgroundTaskEvent& event) {
      if (event.type == BackgroundTaskType::downloadAudio) {
        counts << event;
      }
    });
  }

  void TearDown() override {
    waitUntil([this] { return !queue->chainActive(); });
    ServerManager::instance().setServiceFactory({});
    ServerManager::instance().attachRegistry(emptyRegistry());
    ServerConnectionMonitor::instance().setOfflineMode(false);
    setCurrentNetworkType(NetworkType::none);
    setAppDatabase(nullptr);
    setStorageFolders(StorageFolders::fromPlatform());
    appSettings() = AppSettings();
    EXPECT_TRUE(server.authProblems().isEmpty()) << server.authProblems().join("\n").toStdString();
  }

  std::shared_ptr<DownloadQueue> makeQueue() {
    auto made = std::make_shared<DownloadQueue>(DownloadQueueOptions{.probeWait = std::chrono::milliseconds(5)});
    QObject::connect(made.get(), &DownloadQueue::workerStopped, &listener_, [this] { ++stops; });
    return made;
  }

  void useServer() {
    ServerProfileInit init;
    ServerCredentials credentials;
    credentials.username = "alice";
    credentials.password = "pw";
    init.credentials.push_back(credentials);
    init.hosts = {HostInfo{server.baseUrl(), true}};
    init.id = QStringLiteral("profile-%1").arg(++profiles_);
    registry_.addServer(ServerProfile::create(std::move(init)), true);
    ServerManager::instance().setServiceFactory([this](std::shared_ptr<ServerProfile> made, HttpClient&) {
      return std::make_shared<SubsonicService>(std::move(made), client_);
    });
    ServerManager::instance().attachRegistry(registry_);
  }

  void dropServer() { ServerManager::instance().attachRegistry(emptyRegistry()); }

  static ServerRegistry& emptyRegistry() {
    static ServerRegistry registry("device-id", "Lirafon", "1.0.0", "Linux", "test-host");
    return registry;
  }

  // A song stored in the library: "Artist" - title, its server file at `path`.
  SongEntity storeSong(const QString& id, const QString& title, std::optional<QString> path = std::nullopt,
                       QString suffix = QStringLiteral("mp3")) {
    SongEntity song;
    song.id = id;
    song.title = title;
    song.album = "Album";
    song.albumId = "al-1";
    song.artists = {"Artist"};
    song.artistIds = {"ar-1"};
    song.suffix = suffix;
    song.path = std::move(path);
    song.duration = 200;
    run(saveSong(song));
    return song;
  }

  // The server answers the stream of each song with its bytes (as GET, and its length as HEAD).
  void serveStreams(std::function<FakeAnswer(const QString& id)> answerOf) {
    server.answerWith("stream", [answerOf](const ReceivedRequest& request) {
      return answerOf(request.queryValue("id").value_or(QString()));
    });
  }

  static QByteArray audioOf(const QString& id, int size = 64 * 1024) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
      bytes[i] = static_cast<char>((i * 31 + id.size()) & 0xff);
    }
    return bytes;
  }

  // Each of these marks the worker's stops so far, for `waitForStop`.
  int enqueue(const QList<SongEntity>& songs, AudioQuality quality = AudioQuality::origin) {
    stopsBefore_ = stops;
    return run(queue->enqueueDownloads(songs, quality));
  }
  qint64 refresh() {
    stopsBefore_ = stops;
    return run(queue->refreshDownloadQueueCount());
  }

  // Runs the loop until the queue's worker has stopped since the last mark and is idle.
  bool waitForStop(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const bool stopped = waitUntil([this] { return stops > stopsBefore_ && !queue->chainActive(); }, limit);
    // The events the chain fired on its way out.
    for (int round = 0; round < 5; ++round) {
      QCoreApplication::sendPostedEvents();
    }
    return stopped;
  }

  bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
      if (timer.elapsed() > limit.count()) {
        return false;
      }
      QEventLoop loop;
      QTimer::singleShot(2, &loop, &QEventLoop::quit);
      loop.exec();
    }
    return true;
  }

  QList<DownloadTask> rows() { return run(allDownloadTasks()); }
  QString downloads() const { return storageFolders().defaultDownloads(); }
  QStringList downloadedFiles() const {
    return QDir(downloads()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }
  std::optional<QString> recordedFile(const QString& id) {
    const std::optional<LocalSong> state = run(findLocalSongState(id));
    return state ? state->cachedFilePath : std::nullopt;
  }
  QString logText() const { return log_.text(); }

  QTemporaryDir dir_;
  LogCapture log_;
  ServerRegistry registry_;
  HttpClient client_;
  FakeSubsonicServer server;
  std::shared_ptr<DownloadQueue> queue;
  QObject listener_;
  QList<DownloadTask> transfers;
  QList<BackgroundTaskEvent> counts;
  int stops = 0;
  int stopsBefore_ = 0;
  int profiles_ = 0;
};

}  // namespace lirafon::testing
