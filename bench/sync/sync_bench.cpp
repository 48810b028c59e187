// Syncs a generated library of 100,000 songs (10,000 albums, 3,000 artists, 200 playlists) from a
// loopback fake Subsonic server into a fresh library file, twice: by song listing (token
// sign-in) and album by album (legacy sign-in: every album's songs asked for). Beside each sync
// it makes the same requests with a bare QNetworkAccessManager loop that neither parses nor
// writes: the floor that the server and the loopback set. It prints, per path, the total time
// and its ratio to the floor, the time from syncAll to the first 500 committed songs, the
// requests made, the peak resident memory above the start, the CPU time (all threads, the
// event-loop thread alone, where the answers are parsed, and the database thread), and when each
// job ended.
//
// The fake server runs in a child process, so that neither its CPU time nor its memory counts
// for the client. It stops when this process closes its pipe, and by itself after 20 minutes.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <QCoroNetworkReply>
#include <QCoroTask>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "core/background_task_event.h"
#include "core/enums.h"
#include "core/event_bus.h"
#include "core/logger.h"
#include "core/registry/random_salt.h"
#include "core/registry/server_registry.h"
#include "core/records/sort_key.h"
#include "core/settings/app_settings.h"
#include "core/settings/data_fetch_settings.h"
#include "core/settings/library_settings_notifier.h"
#include "library/library_database.h"
#include "library/library_sync_service.h"
#include "library/sql_values.h"
#include "servers/interceptor.h"
#include "servers/network_type.h"
#include "servers/server_manager.h"
#include "support/fake_subsonic_library.h"

using namespace lirafon;
using Clock = std::chrono::steady_clock;

namespace {

const testing::LibraryShape kShape{
    .songs = 100'000, .albums = 10'000, .artists = 3'000, .playlists = 200, .songsPerPlaylist = 50};
constexpr int kPage = 500;
const QString kUser = QStringLiteral("alice");
const QString kPassword = QStringLiteral("pw");

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// ---- the server process

int serveLibrary(int portWrite, int controlRead) {
  int argc = 1;
  char name[] = "sync-bench-server";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  testing::FakeSubsonicServer server(kUser, kPassword);
  testing::FakeSubsonicLibrary library(server, kShape);
  const quint16 port = server.http().port();
  if (write(portWrite, &port, sizeof port) != sizeof port) {
    return 1;
  }
  close(portWrite);
  QSocketNotifier control(controlRead, QSocketNotifier::Read);
  QObject::connect(&control, &QSocketNotifier::activated, &app, [&] {
    char byte = 0;
    if (read(controlRead, &byte, 1) <= 0) {
      app.quit();
    }
  });
  QTimer::singleShot(std::chrono::minutes(20), &app, &QCoreApplication::quit);
  app.exec();
  for (const QString& problem : library.problems() + server.authProblems()) {
    std::fprintf(stderr, "server: %s\n", qPrintable(problem));
  }
  return 0;
}

// ---- measuring

qint64 statusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) {
      return std::stoll(line.substr(std::strlen(field)));
    }
  }
  return 0;
}

// Resets the peak resident size to the current one.
void resetPeakMemory() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

double cpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The CPU time of this process's threads of that name (the database runs on a pooled thread).
double threadCpuSeconds(const QString& threadName) {
  double seconds = 0;
  for (const QString& thread : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(thread));
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
    if (!comm.open(QIODevice::ReadOnly) || QString::fromUtf8(comm.readAll()).trimmed() != threadName ||
        !stat.open(QIODevice::ReadOnly)) {
      continue;
    }
    // The fields after the name in brackets: utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
    seconds += (fields.value(11).toLongLong() + fields.value(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
  }
  return seconds;
}

struct Figures {
  // When each job of a sync ended, from its start.
  QString jobEnds;
  double seconds = 0;
  double firstSongsSeconds = -1;
  qint64 requests = 0;
  double peakMegabytes = 0;
  double cpu = 0;
  double loopCpu = 0;
  double databaseCpu = 0;
};

// Counts every request the program's HTTP client sends.
class RequestCounter : public Interceptor {
 public:
  qint64 count = 0;
  QCoro::Task<StepOutcome> onRequest(HttpRequest&) override {
    ++count;
    co_return StepOutcome::next();
  }
};

// When the song table first holds 500 committed rows, from SQLite's own hooks on the database
// thread.
struct CommitWatch {
  Clock::time_point start;
  qint64 pending = 0;
  qint64 committed = 0;
  std::atomic<double> firstSongsSeconds{-1};

  static void onUpdate(void* watch, int operation, const char*, const char* table, sqlite3_int64) {
    if (operation == SQLITE_INSERT && std::strcmp(table, "song") == 0) {
      ++static_cast<CommitWatch*>(watch)->pending;
    }
  }
  static int onCommit(void* data) {
    auto* watch = static_cast<CommitWatch*>(data);
    watch->committed += watch->pending;
    watch->pending = 0;
    if (watch->committed >= 500 && watch->firstSongsSeconds < 0) {
      watch->firstSongsSeconds = secondsSince(watch->start);
    }
    return 0;
  }
  static void onRollback(void* watch) { static_cast<CommitWatch*>(watch)->pending = 0; }
};

Figures measured(const std::function<void()>& work) {
  resetPeakMemory();
  const qint64 startKb = statusKilobytes("VmRSS:");
  const double cpuStart = cpuSeconds(RUSAGE_SELF);
  const double loopStart = cpuSeconds(RUSAGE_THREAD);
  const double databaseStart = threadCpuSeconds(QStringLiteral("Thread (pooled)"));
  const Clock::time_point start = Clock::now();
  work();
  Figures figures;
  figures.seconds = secondsSince(start);
  figures.cpu = cpuSeconds(RUSAGE_SELF) - cpuStart;
  figures.loopCpu = cpuSeconds(RUSAGE_THREAD) - loopStart;
  figures.databaseCpu = threadCpuSeconds(QStringLiteral("Thread (pooled)")) - databaseStart;
  figures.peakMegabytes = (statusKilobytes("VmHWM:") - startKb) / 1024.0;
  return figures;
}

// ---- the sync

class SyncRun {
 public:
  SyncRun(quint16 port, std::shared_ptr<RequestCounter> counter)
      : registry_("bench-device", "Lirafon", "1.0.0", "Linux", "bench-host"), counter_(std::move(counter)) {
    ServerProfileInit init;
    ServerCredentials credentials;
    credentials.username = kUser;
    credentials.password = kPassword;
    init.credentials.push_back(credentials);
    init.hosts = {HostInfo{QStringLiteral("http://127.0.0.1:%1/").arg(port), true}};
    init.serverType = MusicServerType::subsonic;
    init.id = QStringLiteral("bench-profile");
    profile_ = ServerProfile::create(std::move(init));
    registry_.addServer(profile_, true);
    ServerManager::instance().attachRegistry(registry_);
  }

  Figures run(bool legacySignIn) {
    QTemporaryDir dir;
    setAppDatabase(QCoro::waitFor(LibraryDatabase::open(dir.filePath("lirafon.db"), MusicServerType::subsonic)));
    auto watch = std::make_shared<CommitWatch>();
    QCoro::waitFor(appDatabase()->run([watch](SQLite::Database& c) {
      sqlite3_update_hook(c.getHandle(), CommitWatch::onUpdate, watch.get());
      sqlite3_commit_hook(c.getHandle(), CommitWatch::onCommit, watch.get());
      sqlite3_rollback_hook(c.getHandle(), CommitWatch::onRollback, watch.get());
    }));
    profile_->currentCredentials()->legacyAuth = legacySignIn;
    profile_->info.reset();
    appSettings().dataFetchSettings() = DataFetchSettings{};
    const qint64 requestsBefore = counter_->count;
    auto sync = std::make_shared<LibrarySyncService>();
    QStringList jobEnds;
    QObject listener;
    appEventBus().subscribe<BackgroundTaskEvent>(&listener, [&](const BackgroundTaskEvent& event) {
      const bool playlistStart = event.type == BackgroundTaskType::loadingSongList && event.message &&
                                 event.message->endsWith(QStringLiteral("(0)"));
      if ((!event.active && event.type != BackgroundTaskType::loadingData) || playlistStart) {
        jobEnds << QStringLiteral("%1 %2 %3 s")
                       .arg(enumName(event.type), playlistStart ? "started" : "ended")
                       .arg(secondsSince(watch->start), 0, 'f', 2);
      }
    });
    Figures figures = measured([&] {
      watch->start = Clock::now();
      QCoro::waitFor(sync->syncAll(true));
      QCoreApplication::processEvents();
    });
    figures.jobEnds = jobEnds.join(QStringLiteral(", "));
    figures.firstSongsSeconds = watch->firstSongsSeconds;
    figures.requests = counter_->count - requestsBefore;
    checkStored();
    QCoro::waitFor(appDatabase()->run([](SQLite::Database& c) {
      sqlite3_update_hook(c.getHandle(), nullptr, nullptr);
      sqlite3_commit_hook(c.getHandle(), nullptr, nullptr);
      sqlite3_rollback_hook(c.getHandle(), nullptr, nullptr);
    }));
    setAppDatabase(nullptr);
    return figures;
  }

 private:
  static void checkStored() {
    const auto counts = QCoro::waitFor(appDatabase()->run([](SQLite::Database& c) {
      QList<qint64> numbers;
      for (const char* table : {"song", "album", "artist", "song_list"}) {
        numbers << queryInteger(c, QStringLiteral("SELECT count(*) FROM ") + table);
      }
      return numbers;
    }));
    const QList<qint64> expected{kShape.songs, kShape.albums, kShape.artists, kShape.playlists};
    if (counts != expected) {
      std::fprintf(stderr, "stored %lld songs, %lld albums, %lld artists, %lld playlists: not the library\n",
                   counts.value(0), counts.value(1), counts.value(2), counts.value(3));
    }
  }

  ServerRegistry registry_;
  std::shared_ptr<ServerProfile> profile_;
  std::shared_ptr<RequestCounter> counter_;
};

// ---- the floor: the same requests, answers read and dropped

class BareLoop {
 public:
  BareLoop(quint16 port, bool legacySignIn)
      : base_(QStringLiteral("http://127.0.0.1:%1/rest/").arg(port)), legacySignIn_(legacySignIn) {}

  qint64 requests() const { return requests_; }

  QCoro::Task<void> run() {
    auto scan = get(QStringLiteral("getScanStatus"));
    co_await scan;
    auto ping = get(QStringLiteral("ping"));
    co_await ping;
    auto songs = songPasses();
    auto albums = albumPasses();
    auto artists = get(QStringLiteral("getArtists"));
    co_await songs;
    co_await albums;
    co_await artists;
    auto playlists = get(QStringLiteral("getPlaylists"));
    co_await playlists;
    for (int i = 0; i < kShape.playlists; ++i) {
      // The playlist's detail, then its first entry.
      for (int twice = 0; twice < 2; ++twice) {
        auto playlist = get(QStringLiteral("getPlaylist"), {{"id", testing::FakeSubsonicLibrary::playlistId(i)}});
        co_await playlist;
      }
    }
  }

 private:
  // A page from 1 is full when it holds pageSize items, so the pass after it is asked for.
  static bool passIsFull(int firstPage, int items) { return (firstPage + 1) * kPage <= items; }

  QCoro::Task<void> songPasses() {
    if (legacySignIn_) {
      co_return;
    }
    for (int page = 1;; page += 2) {
      auto first = songPage(page);
      auto second = songPage(page + 1);
      co_await first;
      co_await second;
      if (!passIsFull(page, kShape.songs)) {
        co_return;
      }
    }
  }

  QCoro::Task<void> songPage(int page) {
    auto asking = get(QStringLiteral("search2"), {{"query", "\"\""},
                                                  {"artistCount", "0"},
                                                  {"albumCount", "0"},
                                                  {"songCount", QString::number(kPage)},
                                                  {"artistOffset", "0"},
                                                  {"albumOffset", "0"},
                                                  {"songOffset", QString::number((page - 1) * kPage)}});
    co_await asking;
  }

  QCoro::Task<void> albumPage(int page) {
    auto asking =
        get(QStringLiteral("getAlbumList2"),
            {{"type", "newest"}, {"size", QString::number(kPage)}, {"offset", QString::number((page - 1) * kPage)}});
    co_await asking;
  }

  QCoro::Task<void> albumPass(int page) {
    auto first = albumPage(page);
    auto second = albumPage(page + 1);
    co_await first;
    co_await second;
  }

  QCoro::Task<void> albumPasses() {
    auto pass = albumPass(1);
    for (int page = 1;; page += 2) {
      co_await pass;
      const bool more = passIsFull(page, kShape.albums);
      if (more) {
        pass = albumPass(page + 2);
      }
      if (legacySignIn_) {
        const int last = std::min(kShape.albums, (page + 1) * kPage);
        for (int album = (page - 1) * kPage; album < last; ++album) {
          auto songs = get(QStringLiteral("getAlbum"), {{"id", testing::FakeSubsonicLibrary::albumId(album)}});
          co_await songs;
        }
      }
      if (!more) {
        co_return;
      }
    }
  }

  QCoro::Task<void> get(QString method, QList<std::pair<QString, QString>> members = {}) {
    QUrlQuery query;
    for (const auto& [name, value] : members) {
      query.addQueryItem(name, value);
    }
    query.addQueryItem("u", kUser);
    if (legacySignIn_) {
      query.addQueryItem("p", QStringLiteral("enc:") + QString::fromLatin1(kPassword.toUtf8().toHex()));
    } else {
      const QString salt = randomSalt(6);
      query.addQueryItem("s", salt);
      query.addQueryItem(
          "t",
          QString::fromLatin1(QCryptographicHash::hash((kPassword + salt).toUtf8(), QCryptographicHash::Md5).toHex()));
    }
    query.addQueryItem("v", "1.15.0");
    query.addQueryItem("c", "Lirafon");
    QUrl url(base_ + method);
    url.setQuery(query);
    ++requests_;
    QNetworkReply* reply = network_.get(QNetworkRequest(url));
    co_await qCoro(reply).waitForFinished();
    reply->readAll();
    reply->deleteLater();
  }

  QNetworkAccessManager network_;
  QString base_;
  bool legacySignIn_;
  qint64 requests_ = 0;
};

Figures floorOf(quint16 port, bool legacySignIn) {
  BareLoop loop(port, legacySignIn);
  Figures figures = measured([&] { QCoro::waitFor(loop.run()); });
  figures.requests = loop.requests();
  return figures;
}

void printRow(const char* path, const Figures& sync, const Figures& floor) {
  std::printf("%-22s %8.2f %8.2f %6.2f %10.3f %9lld %9lld %8.1f %7.2f %9.2f %7.2f %8.2f\n", path, sync.seconds,
              floor.seconds, sync.seconds / floor.seconds, sync.firstSongsSeconds, sync.requests, floor.requests,
              sync.peakMegabytes, sync.cpu, sync.loopCpu, sync.databaseCpu, floor.cpu);
  std::printf("  %s\n", qPrintable(sync.jobEnds));
}

enum class Paths { both, token, legacy };

int runBench(quint16 port, Paths paths) {
  int argc = 1;
  char name[] = "bench_sync";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  QTemporaryDir logs;
  installLogger(LoggerConfig{logs.path(), false});
  setCurrentNetworkType(NetworkType::wifi);
  auto counter = std::make_shared<RequestCounter>();
  ServerManager::instance().httpClient().addInterceptor(counter);
  // The pinyin transliterator is made once per process, before any sync.
  sortKeyOf(QStringLiteral("预热"));
  SyncRun sync(port, counter);

  std::printf("library sync of %d songs, %d albums, %d artists, %d playlists from a loopback fake server\n",
              kShape.songs, kShape.albums, kShape.artists, kShape.playlists);
  std::printf("%-22s %8s %8s %6s %10s %9s %9s %8s %7s %9s %7s %8s\n", "path", "total s", "floor s", "ratio",
              "first 500", "requests", "floor req", "peak MB", "cpu s", "loop cpu", "db cpu", "floor cpu");
  if (paths != Paths::legacy) {
    const Figures floor = floorOf(port, false);
    printRow("song listing (token)", sync.run(false), floor);
  }
  if (paths != Paths::token) {
    const Figures floor = floorOf(port, true);
    printRow("album path (legacy)", sync.run(true), floor);
  }
  std::printf("targets: ratio <= 1.20, first 500 songs < 1 s, peak growth < 150 MB\n");
  flushLogs();
  return 0;
}

}  // namespace

// "bench_sync token" or "bench_sync legacy" runs one path only.
int main(int argc, char** argv) {
  const QByteArray only = argc > 1 ? QByteArray(argv[1]) : QByteArray();
  const Paths paths = only == "token" ? Paths::token : only == "legacy" ? Paths::legacy : Paths::both;
  int portPipe[2];
  int controlPipe[2];
  if (pipe(portPipe) != 0 || pipe(controlPipe) != 0) {
    std::perror("pipe");
    return 1;
  }
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return 1;
  }
  if (child == 0) {
    close(portPipe[0]);
    close(controlPipe[1]);
    _exit(serveLibrary(portPipe[1], controlPipe[0]));
  }
  close(portPipe[1]);
  close(controlPipe[0]);
  quint16 port = 0;
  if (read(portPipe[0], &port, sizeof port) != sizeof port) {
    std::fprintf(stderr, "the fake server did not start\n");
    return 1;
  }
  const int result = runBench(port, paths);
  close(controlPipe[1]);
  waitpid(child, nullptr, 0);
  return result;
}
