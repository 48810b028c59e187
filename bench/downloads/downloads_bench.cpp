// Prints what the download queue costs beside bare transfers: twenty songs of 10 MB served at a
// network's pace (about 25 MB/s, as a gigabit-era home server over Wi-Fi gives) by a loopback
// fake on its own thread, fetched once with HttpClient::download one after the other and once
// through the queue (probe, transfer, library write, lyric and cover lookups). Targets: the queue
// within 1.3 times the bare time, the event loop busy under 5 % of the queue's time, at most one
// write of a task's row per second of its transfer.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <QCoroTask>

#include <sqlite3.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "core/records/song_entity.h"
#include "core/registry/server_registry.h"
#include "core/settings/app_settings.h"
#include "core/storage_folders.h"
#include "library/library_database.h"
#include "library/song_store.h"
#include "playback/download_queue.h"
#include "servers/http_client.h"
#include "servers/network_type.h"
#include "servers/server_connection_monitor.h"
#include "servers/server_manager.h"
#include "servers/subsonic/subsonic_interceptor.h"
#include "servers/subsonic/subsonic_service.h"
#include "support/fake_http_server.h"

using namespace lirafon;
using lirafon::testing::FakeAnswer;
using lirafon::testing::FakeHttpServer;

namespace {

// Twenty files of ten MiB are 200 MiB for each of the two runs, so both runs move the same bytes
// and their times can be divided.
constexpr int kSongs = 20;
constexpr int kSongBytes = 10 * 1024 * 1024;
// 64 KiB every 2 ms: about 32 MB/s at best, less with the timer's slack.
constexpr int kChunkBytes = 64 * 1024;
// A song is 160 chunks of 64 KiB, so one transfer takes at least about 320 ms and twenty in a row
// about 6.4 s.
constexpr std::chrono::milliseconds kChunkInterval{2};

// Counts the CPU time of the calling thread only, so the fake server's thread is left out and time
// spent asleep in the event loop adds nothing. One second and 500,000,000 ns give 1500 ms.
double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Runs the event loop in slices of about 5 ms and tests the condition between them, so the work
// waited for can go on meanwhile. The wait can overshoot by about a slice, which is little beside
// runs of several seconds.
void spinUntil(const std::function<bool()>& done) {
  while (!done()) {
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

// The fake lives on its own thread, so that serving costs the event loop under test nothing.
struct ServerThread {
  // Declared before the context, so it is destroyed after it; by then the destructor below has
  // already ended the thread.
  QThread thread;
  QObject context;
  FakeHttpServer* server = nullptr;

  ServerThread() {
    thread.start();
    context.moveToThread(&thread);
    // The server is made inside the thread, because a QObject belongs to the thread that creates
    // it. The blocking call returns only once the pointer is set, so the caller may read it
    // straight after construction. Made from the served thread itself, such a call would deadlock.
    QMetaObject::invokeMethod(
        &context,
        [this] {
          server = new FakeHttpServer();
          const QByteArray song(kSongBytes, 'a');
          server->on("*", "/rest/stream", FakeAnswer::bytes(song).chunked(kChunkBytes, kChunkInterval));
          server->on("*", "/files/song", FakeAnswer::bytes(song).chunked(kChunkBytes, kChunkInterval));
        },
        Qt::BlockingQueuedConnection);
  }
  ~ServerThread() {
    // The server is deleted on its own thread while that thread's event loop still runs. Quitting
    // first would leave nobody to run the call, and it would block for good; destroying a QThread
    // that still runs aborts the program.
    QMetaObject::invokeMethod(&context, [this] { delete server; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
  }
};

struct Run {
  double wallMs = 0;
  double loopCpuMs = 0;
};

// Gives the yardstick: each transfer is waited for before the next starts. The CPU figure is the
// difference of two readings on this same thread.
Run bareTransfers(HttpClient& client, const QString& base, const QString& folder) {
  QElapsedTimer wall;
  wall.start();
  const double cpu = threadCpuMs();
  for (int i = 0; i < kSongs; ++i) {
    QCoro::waitFor(client.download(QUrl(base + QStringLiteral("files/song?n=%1").arg(i)),
                                   folder + QStringLiteral("/bare-%1.mp3").arg(i)));
  }
  return {static_cast<double>(wall.elapsed()), threadCpuMs() - cpu};
}

QList<SongEntity> librarySongs() {
  QList<SongEntity> songs;
  for (int i = 0; i < kSongs; ++i) {
    SongEntity song;
    song.id = QStringLiteral("s%1").arg(i);
    song.title = QStringLiteral("Song %1").arg(i);
    song.album = QStringLiteral("Album");
    song.albumId = QStringLiteral("al");
    song.artists = {QStringLiteral("Artist")};
    song.suffix = QStringLiteral("mp3");
    song.duration = 300;
    songs << song;
  }
  return songs;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  // Comes before the first use of storageFolders(), so the downloads land in the temporary folder
  // and go with it.
  setStorageFolders({dir.filePath("cache"), dir.filePath("support")});
  QDir().mkpath(storageFolders().defaultDownloads());
  setAppDatabase(QCoro::waitFor(LibraryDatabase::open(dir.filePath("lirafon.db"), MusicServerType::subsonic)));
  setCurrentNetworkType(NetworkType::wifi);
  ServerThread served;
  const QString base = served.server->baseUrl();

  HttpClient client;
  client.addInterceptor(std::make_shared<SubsonicInterceptor>());
  ServerRegistry registry("device-id", "Lirafon", "1.0.0", "Linux", "bench-host");
  ServerProfileInit init;
  ServerCredentials credentials;
  credentials.username = "bench";
  credentials.password = "bench";
  init.credentials.push_back(credentials);
  init.hosts = {HostInfo{base, true}};
  registry.addServer(ServerProfile::create(std::move(init)), true);
  // The service gets the bench's own client, not the one the manager offers, so both runs use the
  // same client and interceptor. It is captured by reference and must outlive each use of the
  // factory. The factory is set before the registry is attached.
  ServerManager::instance().setServiceFactory([&client](std::shared_ptr<ServerProfile> profile, HttpClient&) {
    return std::make_shared<SubsonicService>(std::move(profile), client);
  });
  ServerManager::instance().attachRegistry(registry);

  const QList<SongEntity> songs = librarySongs();
  QCoro::waitFor(saveSongs(songs));
  // SQLite keeps only the raw pointer, so this shared pointer must live as long as the hook can
  // fire. The counter is atomic because it is read here while the hook runs on whichever thread
  // writes.
  auto rowWrites = std::make_shared<std::atomic<int>>(0);
  QCoro::waitFor(appDatabase()->run([rowWrites](SQLite::Database& c) {
    sqlite3_update_hook(
        c.getHandle(),
        [](void* counter, int operation, const char*, const char* table, sqlite3_int64) {
          // Only updates count: the insert that first makes a row is left out. The hook sees the
          // writes of this one connection.
          if (operation == SQLITE_UPDATE && QByteArrayView(table) == "download_task") {
            ++*static_cast<std::atomic<int>*>(counter);
          }
        },
        rowWrites.get());
  }));

  const Run bare = bareTransfers(client, base, dir.path());

  auto queue = std::make_shared<DownloadQueue>();
  bool stopped = false;
  // Connected before anything is queued, so the signal cannot be missed.
  QObject::connect(queue.get(), &DownloadQueue::workerStopped, [&stopped] { stopped = true; });
  QElapsedTimer wall;
  wall.start();
  const double cpu = threadCpuMs();
  QCoro::waitFor(queue->enqueueDownloads(songs, AudioQuality::origin));
  // Both conditions must hold in the same check: the worker has reported its stop and no chain is
  // still active.
  spinUntil([&] { return stopped && !queue->chainActive(); });
  const Run queued{static_cast<double>(wall.elapsed()), threadCpuMs() - cpu};

  const int files = QDir(storageFolders().defaultDownloads()).entryList(QDir::Files).size();
  // A queue of 8,000 ms beside bare transfers of 6,400 ms gives 1.25, within the target. Sixteen
  // row writes in those 8 seconds give 2.00 a second, which is over.
  const double ratio = queued.wallMs / bare.wallMs;
  const double busy = queued.loopCpuMs * 100.0 / queued.wallMs;
  const double perTaskSecond = rowWrites->load() / (queued.wallMs / 1000.0);
  std::printf("bare transfers: %d x 10 MB in %.0f ms, event loop busy %.1f %%\n", kSongs, bare.wallMs,
              bare.loopCpuMs * 100.0 / bare.wallMs);
  std::printf("download queue: %d of %d songs in %.0f ms, %.2f x the bare time (target 1.30)%s\n", files, kSongs,
              queued.wallMs, ratio, ratio <= 1.3 ? "" : "  (over target)");
  std::printf("event loop busy during the queue: %.1f %% (target 5 %%)%s\n", busy, busy < 5.0 ? "" : "  (over target)");
  std::printf("task row writes: %d in all, %.2f per second of transfer (target at most 1)%s\n", rowWrites->load(),
              perTaskSecond, perTaskSecond <= 1.0 ? "" : "  (over target)");
  // Static, so it outlives main's locals: the manager lets go of the local registry before that
  // one is destroyed.
  static ServerRegistry none("device-id", "Lirafon", "1.0.0", "Linux", "bench-host");
  ServerManager::instance().attachRegistry(none);
  setAppDatabase(nullptr);
  // Only a wrong number of files fails the run; a missed target is just printed.
  return files == kSongs ? 0 : 1;
}
