// Syncs a generated library of 100,000 songs (10,000 albums, 3,000 artists, 200 playlists) from a
// loopback fake Subsonic server into a fresh library file: by song listing (token sign-in), then
// forced again over the library it stored, and album by album (legacy sign-in: every album's
// songs asked for). Each path runs twice: on bare loopback and against a second server that holds
// every answer 20 ms, as a server across the internet does. Beside each sync it measures bare
// floors in the same run: the same requests with a bare QNetworkAccessManager loop that neither
// parses nor writes, keeping as many requests out as the sync does (what the server and the link
// cost), a bare QXmlStreamReader pass over those same answers that reads every attribute and
// builds nothing, a bare prepared insert of the rows the sync stored into a fresh file with the
// project's tables, bound from plain values in transactions of 1,000 rows, and the build of the
// song table's indices and search index over those rows. It prints, per path, the total time and
// its ratio to the sum of the floors and to the largest, the time from syncAll to the first 500
// committed songs, the time of the playlist phase, the requests made, the peak resident memory
// above the start, the CPU time (all threads, the event-loop thread, the pooled threads that
// parse the answers, and the database thread), when each job ended, and at the end each target
// beside its figure and its floor or peer.
//
// The fake servers run in child processes, so that neither their CPU time nor their memory counts
// for the client. They stop when this process closes its pipe, and by themselves after 20 minutes.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QXmlStreamReader>

#include <QCoroNetworkReply>
#include <QCoroTask>

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/commit_watch.h"
#include "common/server_process.h"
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
#include "library/library_schema.h"
#include "library/library_sync_service.h"
#include "library/song_search_index.h"
#include "library/sql_values.h"
#include "library/sync_plan.h"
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
// What a server across the internet adds to every answer.
constexpr std::chrono::milliseconds kLinkDelay{20};
// The playlists a sync refreshes at once.
constexpr size_t kPlaylistsAtOnce = 6;
const QString kUser = QStringLiteral("alice");
const QString kPassword = QStringLiteral("pw");

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// ---- the server process

int serveLibrary(const ServerProcess::Pipes& pipes, std::chrono::milliseconds answerDelay) {
  int argc = 1;
  char name[] = "sync-bench-server";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  testing::FakeSubsonicServer server(kUser, kPassword);
  server.http().setAnswerDelay(answerDelay);
  testing::FakeSubsonicLibrary library(server, kShape);
  ServerProcess::serveUntilParentEnds(app, server.http().port(), pipes);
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

// The CPU time of one of this process's threads.
double taskCpuSeconds(const QString& thread) {
  QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
  if (!stat.open(QIODevice::ReadOnly)) {
    return 0;
  }
  // The fields after the name in brackets: utime and stime are the 12th and 13th.
  const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
  return (fields.value(11).toLongLong() + fields.value(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// The CPU time of this process's threads of that name (the database and the answers' parsing run
// on pooled threads).
double threadCpuSeconds(const QString& threadName) {
  double seconds = 0;
  for (const QString& thread : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(thread));
    if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll()).trimmed() == threadName) {
      seconds += taskCpuSeconds(thread);
    }
  }
  return seconds;
}

class StoredRows;

struct Figures {
  // When each job of a sync ended, from its start.
  QString jobEnds;
  double seconds = 0;
  double playlistSeconds = -1;
  double firstSongsSeconds = -1;
  qint64 requests = 0;
  double peakMegabytes = 0;
  double cpu = 0;
  double loopCpu = 0;
  // The pooled threads beside the database's: the answers are parsed there.
  double poolCpu = 0;
  double databaseCpu = 0;
  // The song rows a sync stored, for the insert floor.
  std::shared_ptr<StoredRows> stored;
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

// `databaseThread`: the id of the database's thread, whose CPU time is counted apart.
Figures measured(const std::function<void()>& work, const QString& databaseThread = {}) {
  resetPeakMemory();
  const qint64 startKb = statusKilobytes("VmRSS:");
  const double cpuStart = cpuSeconds(RUSAGE_SELF);
  const double loopStart = cpuSeconds(RUSAGE_THREAD);
  const double poolStart = threadCpuSeconds(QStringLiteral("Thread (pooled)"));
  const double databaseStart = databaseThread.isEmpty() ? 0 : taskCpuSeconds(databaseThread);
  const Clock::time_point start = Clock::now();
  work();
  Figures figures;
  figures.seconds = secondsSince(start);
  figures.cpu = cpuSeconds(RUSAGE_SELF) - cpuStart;
  figures.loopCpu = cpuSeconds(RUSAGE_THREAD) - loopStart;
  figures.databaseCpu = databaseThread.isEmpty() ? 0 : taskCpuSeconds(databaseThread) - databaseStart;
  figures.poolCpu = threadCpuSeconds(QStringLiteral("Thread (pooled)")) - poolStart - figures.databaseCpu;
  figures.peakMegabytes = (statusKilobytes("VmHWM:") - startKb) / 1024.0;
  return figures;
}

// ---- the insert floor: the rows a sync stored, as plain values, into the project's tables

class StoredRows {
 public:
  StoredRows() = default;
  StoredRows(const StoredRows&) = delete;
  StoredRows& operator=(const StoredRows&) = delete;
  ~StoredRows() {
    for (sqlite3_value* value : values_) sqlite3_value_free(value);
  }

  static std::shared_ptr<StoredRows> of(SQLite::Database& c) {
    auto rows = std::make_shared<StoredRows>();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(c.getHandle(), "SELECT * FROM song", -1, &statement, nullptr);
    rows->columns_ = sqlite3_column_count(statement);
    for (int i = 0; i < rows->columns_; ++i) rows->names_ << QString::fromUtf8(sqlite3_column_name(statement, i));
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int i = 0; i < rows->columns_; ++i) rows->values_.push_back(sqlite3_value_dup(sqlite3_column_value(statement, i)));
    }
    sqlite3_finalize(statement);
    return rows;
  }

  struct Seconds {
    double insert = 0;
    double index = 0;
  };

  // Seconds to insert every row, 1,000 to a transaction, through one prepared statement, then to
  // build the song table's indices and its search index over them in one transaction.
  Seconds insertInto(const QString& path) const {
    SQLite::Database connection(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX);
    // The program's own settings of its connection.
    for (const char* pragma : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL", "PRAGMA cache_size = -65536",
                               "PRAGMA mmap_size = 268435456", "PRAGMA temp_store = MEMORY"}) {
      connection.exec(pragma);
    }
    for (const QString& create : libraryCreateStatements()) connection.exec(create.toStdString());
    const std::string sql = QStringLiteral("INSERT INTO song (%1) VALUES (%2)")
                                .arg(names_.join(','), placeholders(columns_))
                                .toStdString();
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(connection.getHandle(), sql.c_str(), -1, &insert, nullptr);
    const Clock::time_point start = Clock::now();
    const size_t rowCount = columns_ ? values_.size() / columns_ : 0;
    for (size_t row = 0; row < rowCount; ++row) {
      if (row % 1000 == 0) connection.exec("BEGIN");
      sqlite3_reset(insert);
      for (int i = 0; i < columns_; ++i) sqlite3_bind_value(insert, i + 1, values_[row * columns_ + i]);
      if (sqlite3_step(insert) != SQLITE_DONE) std::fprintf(stderr, "insert floor: %s\n", sqlite3_errmsg(connection.getHandle()));
      if (row % 1000 == 999 || row + 1 == rowCount) connection.exec("COMMIT");
    }
    Seconds seconds;
    seconds.insert = secondsSince(start);
    sqlite3_finalize(insert);
    const Clock::time_point indexStart = Clock::now();
    connection.exec("BEGIN");
    for (const QString& statement : libraryIndexStatements()) connection.exec(statement.toStdString());
    createSongSearchIndex(connection);
    connection.exec("COMMIT");
    seconds.index = secondsSince(indexStart);
    return seconds;
  }

 private:
  int columns_ = 0;
  QStringList names_;
  std::vector<sqlite3_value*> values_;
};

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
  }

  // Into a fresh file, or (`again`) into the file of the run before, which holds the library.
  Figures run(bool legacySignIn, bool again = false) {
    ServerManager::instance().attachRegistry(registry_);
    if (!again) {
      dir_ = std::make_unique<QTemporaryDir>();
    }
    setAppDatabase(QCoro::waitFor(LibraryDatabase::open(dir_->filePath("lirafon.db"), MusicServerType::subsonic)));
    auto watch = std::make_shared<CommitWatch>();
    CommitWatch::attach(*appDatabase(), watch);
    profile_->currentCredentials()->legacyAuth = legacySignIn;
    profile_->info.reset();
    appSettings().dataFetchSettings() = DataFetchSettings{};
    const qint64 requestsBefore = counter_->count;
    auto sync = std::make_shared<LibrarySyncService>();
    QStringList jobEnds;
    double playlistStart = -1;
    double playlistEnd = -1;
    QObject listener;
    appEventBus().subscribe<BackgroundTaskEvent>(&listener, [&](const BackgroundTaskEvent& event) {
      const bool playlistsStart = event.type == BackgroundTaskType::loadingSongList && event.message &&
                                  event.message->endsWith(QStringLiteral("(0)"));
      const bool ended = !event.active && event.type != BackgroundTaskType::loadingData;
      if (ended || playlistsStart) {
        const double at = secondsSince(watch->start);
        jobEnds << QStringLiteral("%1 %2 %3 s").arg(enumName(event.type), playlistsStart ? "started" : "ended").arg(at, 0, 'f', 2);
        if (event.type == BackgroundTaskType::loadingSongList) {
          (playlistsStart ? playlistStart : playlistEnd) = at;
        }
      }
    });
    const QString databaseThread = QString::number(
        QCoro::waitFor(appDatabase()->run([](SQLite::Database&) { return static_cast<qint64>(gettid()); })));
    Figures figures = measured(
        [&] {
          watch->start = Clock::now();
          QCoro::waitFor(sync->syncAll(true));
          QCoreApplication::processEvents();
        },
        databaseThread);
    figures.jobEnds = jobEnds.join(QStringLiteral(", "));
    figures.firstSongsSeconds = watch->firstSongsSeconds;
    figures.playlistSeconds = playlistStart >= 0 && playlistEnd >= 0 ? playlistEnd - playlistStart : -1;
    figures.requests = counter_->count - requestsBefore;
    checkStored();
    figures.stored = QCoro::waitFor(appDatabase()->run([](SQLite::Database& c) { return StoredRows::of(c); }));
    CommitWatch::detach(*appDatabase());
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
  std::unique_ptr<QTemporaryDir> dir_;
};

// ---- the floor: the same requests, answers read and dropped

class BareLoop {
 public:
  BareLoop(quint16 port, bool legacySignIn)
      : base_(QStringLiteral("http://127.0.0.1:%1/rest/").arg(port)), legacySignIn_(legacySignIn) {}

  qint64 requests() const { return requests_; }
  // Every answer body, for the parse floor.
  const QList<QByteArray>& answers() const { return answers_; }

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
    std::deque<QCoro::Task<void>> out;
    for (int i = 0; i < kShape.playlists; ++i) {
      if (out.size() == kPlaylistsAtOnce) {
        auto oldest = std::move(out.front());
        out.pop_front();
        co_await oldest;
      }
      out.push_back(playlist(i));
    }
    co_await drained(std::move(out));
  }

 private:
  static QCoro::Task<void> drained(std::deque<QCoro::Task<void>> out) {
    while (!out.empty()) {
      auto oldest = std::move(out.front());
      out.pop_front();
      co_await oldest;
    }
  }

  // The passes of a list of `items` from page 1, `ahead` passes out beside the one awaited (the
  // most the sync keeps), none past the end; `afterPass` runs for each pass in order.
  QCoro::Task<void> listPasses(int items, size_t ahead, std::function<QCoro::Task<void>(int)> pass,
                               std::function<QCoro::Task<void>(int)> afterPass) {
    std::deque<QCoro::Task<void>> out;
    int next = 1;
    for (int page = 1;; page += 2) {
      while (out.size() <= ahead && static_cast<qint64>(next - 1) * kPage < items) {
        out.push_back(pass(next));
        next += 2;
      }
      if (out.empty()) {
        co_return;
      }
      auto oldest = std::move(out.front());
      out.pop_front();
      co_await oldest;
      if (afterPass) {
        auto after = afterPass(page);
        co_await after;
      }
    }
  }

  QCoro::Task<void> songPasses() {
    if (legacySignIn_) {
      co_return;
    }
    auto passes = listPasses(kShape.songs, kMostPassesAhead, [this](int page) { return pagePair(page, true); }, {});
    co_await passes;
  }

  QCoro::Task<void> albumPasses() {
    // The sync keeps one album pass ahead.
    const size_t ahead = 1;
    std::function<QCoro::Task<void>(int)> gather;
    if (legacySignIn_) {
      gather = [this](int page) { return albumSongs(page); };
    }
    auto passes = listPasses(kShape.albums, ahead, [this](int page) { return pagePair(page, false); }, gather);
    co_await passes;
  }

  QCoro::Task<void> pagePair(int page, bool songs) {
    auto first = songs ? songPage(page) : albumPage(page);
    auto second = songs ? songPage(page + 1) : albumPage(page + 1);
    co_await first;
    co_await second;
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

  // The songs of the pass's albums, as many albums out at once as the sync asks for.
  QCoro::Task<void> albumSongs(int firstPage) {
    const int last = std::min(kShape.albums, (firstPage + 1) * kPage);
    std::deque<QCoro::Task<void>> out;
    for (int album = (firstPage - 1) * kPage; album < last; ++album) {
      if (out.size() == static_cast<size_t>(kAlbumSongRequestsAtOnce)) {
        auto oldest = std::move(out.front());
        out.pop_front();
        co_await oldest;
      }
      out.push_back(get(QStringLiteral("getAlbum"), {{"id", testing::FakeSubsonicLibrary::albumId(album)}}));
    }
    co_await drained(std::move(out));
  }

  // The playlist's detail, then its first entry.
  QCoro::Task<void> playlist(int index) {
    for (int twice = 0; twice < 2; ++twice) {
      auto asking = get(QStringLiteral("getPlaylist"), {{"id", testing::FakeSubsonicLibrary::playlistId(index)}});
      co_await asking;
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
    answers_ << reply->readAll();
    reply->deleteLater();
  }

  QNetworkAccessManager network_;
  QString base_;
  bool legacySignIn_;
  qint64 requests_ = 0;
  QList<QByteArray> answers_;
};

// Seconds to tokenise every answer, every attribute read, nothing built.
double bareParse(const QList<QByteArray>& answers) {
  const Clock::time_point start = Clock::now();
  qint64 attributes = 0;
  for (const QByteArray& answer : answers) {
    QXmlStreamReader reader(answer);
    while (!reader.atEnd()) {
      if (reader.readNext() == QXmlStreamReader::StartElement) {
        for (const QXmlStreamAttribute& attribute : reader.attributes()) attributes += attribute.value().size() > 0;
      }
    }
    if (reader.hasError()) std::fprintf(stderr, "parse floor: %s\n", qPrintable(reader.errorString()));
  }
  const double seconds = secondsSince(start);
  return attributes > 0 ? seconds : -1;
}

struct Floors {
  Figures network;
  double parse = 0;
  double insert = 0;
  double index = 0;

  double sum() const { return network.seconds + parse + insert + index; }
  double largest() const { return std::max({network.seconds, parse, insert, index}); }
};

Floors floorsOf(quint16 port, bool legacySignIn) {
  BareLoop loop(port, legacySignIn);
  Floors floors;
  floors.network = measured([&] { QCoro::waitFor(loop.run()); });
  floors.network.requests = loop.requests();
  floors.parse = bareParse(loop.answers());
  return floors;
}

void printRow(const char* path, const Figures& sync, const Floors& floors) {
  std::printf("%-24s %7.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %8.3f %7.2f %9lld %9lld %8.1f %6.2f %8.2f %8.2f %6.2f %6.2f\n",
              path, sync.seconds, floors.network.seconds, floors.parse, floors.insert, floors.index,
              sync.seconds / floors.sum(), sync.seconds / floors.largest(), sync.firstSongsSeconds,
              sync.playlistSeconds, sync.requests, floors.network.requests, sync.peakMegabytes, sync.cpu, sync.loopCpu,
              sync.poolCpu, sync.databaseCpu, floors.network.cpu);
  std::printf("  %s\n", qPrintable(sync.jobEnds));
}

// A figure beside its floor or peer, their ratio and the target for it.
void printTarget(const char* what, double figure, const char* against, double floor, double most) {
  const double ratio = figure / floor;
  std::printf("  %-44s %7.2f s / %-34s %7.2f s = %5.2f x  (target <= %.1f x: %s)\n", what, figure, against, floor,
              ratio, most, ratio <= most ? "met" : "NOT met");
}

enum class Paths { both, token, legacy };

struct PathRun {
  Figures sync;
  Floors floors;
};

int runBench(quint16 port, quint16 delayedPort, Paths paths) {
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
  SyncRun bare(port, counter);
  SyncRun delayed(delayedPort, counter);

  std::printf("library sync of %d songs, %d albums, %d artists, %d playlists from a loopback fake server, bare and "
              "with every answer held %lld ms\n",
              kShape.songs, kShape.albums, kShape.artists, kShape.playlists,
              static_cast<long long>(kLinkDelay.count()));
  std::printf("floors in the same run: net = the bare network loop (as many requests out as the sync keeps), parse = "
              "a bare XML pass over its answers, insert = a bare prepared insert of the stored rows, index = the build "
              "of the song indices and search index over them\n");
  std::printf("%-24s %7s %6s %6s %6s %6s %6s %6s %8s %7s %9s %9s %8s %6s %8s %8s %6s %6s\n", "path", "total s", "net s",
              "parse", "insert", "index", "x sum", "x max", "first500", "lists s", "requests", "floor req", "peak MB",
              "cpu s", "loop cpu", "pool cpu", "db cpu", "net cpu");
  QTemporaryDir floorFiles;
  const auto runPath = [&](const char* name, SyncRun& sync, quint16 serverPort, bool legacySignIn) {
    PathRun path;
    path.floors = floorsOf(serverPort, legacySignIn);
    path.sync = sync.run(legacySignIn);
    const StoredRows::Seconds seconds =
        path.sync.stored->insertInto(floorFiles.filePath(QStringLiteral("%1.db").arg(randomSalt(8))));
    path.floors.insert = seconds.insert;
    path.floors.index = seconds.index;
    path.sync.stored.reset();
    printRow(name, path.sync, path.floors);
    return path;
  };
  std::optional<PathRun> token;
  std::optional<PathRun> tokenDelayed;
  std::optional<Figures> again;
  std::optional<PathRun> legacy;
  std::optional<PathRun> legacyDelayed;
  if (paths != Paths::legacy) {
    token = runPath("song listing (token)", bare, port, false);
    // A forced sync over the library it stored, which the server still holds as it was.
    again = bare.run(false, true);
    again->stored.reset();
    std::printf("%-24s %7.2f %83s %6.2f %8.2f %8.2f %6.2f\n", "again, unchanged library", again->seconds, "",
                again->cpu, again->loopCpu, again->poolCpu, again->databaseCpu);
    std::printf("  %s\n", qPrintable(again->jobEnds));
    tokenDelayed = runPath("song listing, 20 ms", delayed, delayedPort, false);
  }
  if (paths != Paths::token) {
    legacy = runPath("album path (legacy)", bare, port, true);
    legacyDelayed = runPath("album path, 20 ms", delayed, delayedPort, true);
  }
  std::printf("targets:\n");
  if (token) {
    printTarget("song listing", token->sync.seconds, "net + parse + insert + index", token->floors.sum(), 1.2);
    printTarget("forced sync of the unchanged library", again->seconds, "net + parse",
                token->floors.network.seconds + token->floors.parse, 1.5);
    printTarget("song listing with every answer held 20 ms", tokenDelayed->sync.seconds, "the same without delay",
                token->sync.seconds, 2.0);
  }
  if (legacy) {
    printTarget("album path", legacy->sync.seconds, "net + parse + insert + index", legacy->floors.sum(), 1.2);
    printTarget("album path with every answer held 20 ms", legacyDelayed->sync.seconds, "net with the same delay",
                legacyDelayed->floors.network.seconds, 1.5);
  }
  std::printf("  and: playlist phase (lists s) <= 0.5 s; first 500 songs < 1 s; peak growth < 150 MB\n");
  flushLogs();
  return 0;
}

}  // namespace

// "bench_sync token" or "bench_sync legacy" runs one path only.
int main(int argc, char** argv) {
  const QByteArray only = argc > 1 ? QByteArray(argv[1]) : QByteArray();
  const Paths paths = only == "token" ? Paths::token : only == "legacy" ? Paths::legacy : Paths::both;
  const ServerProcess server([](const ServerProcess::Pipes& pipes) { return serveLibrary(pipes, {}); });
  const ServerProcess delayed([](const ServerProcess::Pipes& pipes) { return serveLibrary(pipes, kLinkDelay); });
  return server.port() && delayed.port() ? runBench(*server.port(), *delayed.port(), paths) : 1;
}
