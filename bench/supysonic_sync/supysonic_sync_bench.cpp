// Syncs the library of a real supysonic (Debian's Subsonic server; 10,000 songs by default) into a
// fresh library file, first on bare loopback, then through a relay of the benchmark's own that
// holds every answer 20 ms, as a link across the internet does. Beside each sync it measures the
// server's sequential floor the same way: every request the sync made, asked again one after
// another on one keep-alive connection, each answer read whole. It prints per link the sync's
// time, the floor, their ratio, the requests in flight (their mean over the sync's time and the
// most at once) and the time from syncAll to the first 500 committed songs.
//   bench_supysonic_sync [SONGS]
// LIRAFON_BENCH_SUPYSONIC_DIR names a supysonic folder (supysonic.conf, supysonic.db) to serve as
// it is; otherwise tests/support/serve_subsonic_library.sh makes a library of SONGS songs in
// $TMPDIR/lirafon-bench-supysonic-SONGS, kept for the next run, and serves it. The server and the
// relay run in processes of their own, and end with the benchmark.
#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QCoroTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "common/commit_watch.h"
#include "common/server_process.h"
#include "core/logger.h"
#include "core/records/sort_key.h"
#include "core/registry/server_registry.h"
#include "core/settings/app_settings.h"
#include "core/settings/data_fetch_settings.h"
#include "library/library_database.h"
#include "library/library_sync_service.h"
#include "library/sql_values.h"
#include "servers/interceptor.h"
#include "servers/network_type.h"
#include "servers/server_manager.h"

using namespace lirafon;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::chrono::milliseconds kLinkDelay{20};
const QString kUser = QStringLiteral("admin");

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A loopback port that was free a moment ago, for a server started before any Qt object exists.
quint16 freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// ---- the relay: every byte from the server reaches the client kLinkDelay later, in order

class DelayingRelay : public QObject {
 public:
  explicit DelayingRelay(quint16 upstream) : upstream_(upstream) {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* client = server_.nextPendingConnection()) {
        join(client);
      }
    });
  }
  quint16 port() const { return server_.serverPort(); }

 private:
  void join(QTcpSocket* client) {
    auto* server = new QTcpSocket(client);
    server->connectToHost(QHostAddress::LocalHost, upstream_);
    // Without, Nagle's wait for the peer's delayed acknowledgement adds its own tens of
    // milliseconds to an answer written in pieces, on top of the link's.
    client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    server->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(client, &QTcpSocket::readyRead, server, [client, server] { server->write(client->readAll()); });
    connect(server, &QTcpSocket::readyRead, client, [client, server] {
      QTimer::singleShot(kLinkDelay, Qt::PreciseTimer, client, [client, bytes = server->readAll()] { client->write(bytes); });
    });
    connect(server, &QTcpSocket::disconnected, client, [client] {
      QTimer::singleShot(kLinkDelay, Qt::PreciseTimer, client, [client] { client->disconnectFromHost(); });
    });
    connect(client, &QTcpSocket::disconnected, client, [client] { client->deleteLater(); });
  }

  quint16 upstream_;
  QTcpServer server_;
};

int serveRelay(const ServerProcess::Pipes& pipes, quint16 upstream) {
  int argc = 1;
  char name[] = "supysonic-relay";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  DelayingRelay relay(upstream);
  ServerProcess::serveUntilParentEnds(app, relay.port(), pipes);
  return 0;
}

// ---- the server

class Supysonic {
 public:
  Supysonic(quint16 port, int songs) : port_(port) {
    const QString given = qEnvironmentVariable("LIRAFON_BENCH_SUPYSONIC_DIR");
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!given.isEmpty()) {
      environment.insert(QStringLiteral("HOME"), given);
      process_.setWorkingDirectory(given);
      process_.setProcessEnvironment(environment);
      process_.start(QStringLiteral("supysonic-server"),
                     {"-S", "waitress", "-h", "127.0.0.1", "-p", QString::number(port)});
    } else {
      const QString dir = QDir::temp().filePath(QStringLiteral("lirafon-bench-supysonic-%1").arg(songs));
      process_.start(QStringLiteral("bash"), {QStringLiteral(LIRAFON_SOURCE_DIR "/tests/support/serve_subsonic_library.sh"),
                                              dir, QString::number(songs), QString::number(port)});
    }
  }
  ~Supysonic() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished();
    }
  }

  // Whether it answered a ping before it ended or 20 minutes passed (making a library of 10,000
  // songs takes minutes).
  bool answers(QNetworkAccessManager& network) const {
    const QUrl ping(QStringLiteral("http://127.0.0.1:%1/rest/ping.view?u=admin&p=admin&v=1.15.0&c=bench").arg(port_));
    const Clock::time_point start = Clock::now();
    while (process_.state() != QProcess::NotRunning && secondsSince(start) < 1200) {
      std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(ping)));
      QCoro::waitFor(qCoro(reply.get()).waitForFinished());
      if (reply->readAll().contains("status=\"ok\"")) {
        return true;
      }
      QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(500)));
    }
    return false;
  }

 private:
  quint16 port_;
  QProcess process_;
};

// ---- the sync

// Every request the program's HTTP client sends, and how many are out as time passes. A request
// is out until its reply ends: an interceptor before this one that refuses an answer (supysonic
// refuses getScanStatus) ends the call without the answer steps after it, this one's among them.
class FlightRecorder : public Interceptor {
 public:
  QList<QUrl> urls;
  int most = 0;

  explicit FlightRecorder(QNetworkAccessManager& network) {
    QObject::connect(&network, &QNetworkAccessManager::finished, &context_, [this] {
      advance();
      --out_;
    });
  }

  void reset() {
    urls.clear();
    most = 0;
    out_ = 0;
    outSeconds_ = 0;
    last_ = Clock::now();
  }
  // The mean count out from the reset to now.
  double meanOut(double seconds) {
    advance();
    return seconds > 0 ? outSeconds_ / seconds : 0;
  }

  QCoro::Task<StepOutcome> onRequest(HttpRequest& request) override {
    advance();
    most = std::max(most, ++out_);
    urls << request.fullUrl();
    co_return StepOutcome::next();
  }

 private:
  void advance() {
    const Clock::time_point now = Clock::now();
    outSeconds_ += out_ * std::chrono::duration<double>(now - last_).count();
    last_ = now;
  }

  QObject context_;
  int out_ = 0;
  double outSeconds_ = 0;
  Clock::time_point last_;
};

struct Figures {
  double seconds = 0;
  double firstSongsSeconds = -1;
  double meanOut = 0;
  int mostOut = 0;
  qint64 songs = 0;
  QList<QUrl> urls;
};

// A registry with one Subsonic profile on `port`.
std::unique_ptr<ServerRegistry> registryOf(quint16 port, const QString& id) {
  auto registry = std::make_unique<ServerRegistry>("bench-device", "Lirafon", "1.0.0", "Linux", "bench-host");
  ServerProfileInit init;
  ServerCredentials credentials;
  credentials.username = kUser;
  credentials.password = QStringLiteral("admin");
  // supysonic refuses the token form: a sign-in learns the password form.
  credentials.legacyAuth = true;
  init.credentials.push_back(credentials);
  init.hosts = {HostInfo{QStringLiteral("http://127.0.0.1:%1/").arg(port), true}};
  init.serverType = MusicServerType::subsonic;
  init.id = id;
  registry->addServer(ServerProfile::create(std::move(init)), true);
  return registry;
}

Figures synced(LibrarySyncService& sync, FlightRecorder& recorder, ServerRegistry& registry) {
  ServerManager::instance().attachRegistry(registry);
  QTemporaryDir dir;
  setAppDatabase(QCoro::waitFor(LibraryDatabase::open(dir.filePath("lirafon.db"), MusicServerType::subsonic)));
  auto watch = std::make_shared<CommitWatch>();
  CommitWatch::attach(*appDatabase(), watch);
  appSettings().dataFetchSettings() = DataFetchSettings{};
  recorder.reset();
  watch->start = Clock::now();
  QCoro::waitFor(sync.syncAll(true));
  Figures figures;
  figures.seconds = secondsSince(watch->start);
  figures.firstSongsSeconds = watch->firstSongsSeconds;
  figures.meanOut = recorder.meanOut(figures.seconds);
  figures.mostOut = recorder.most;
  figures.urls = recorder.urls;
  figures.songs = QCoro::waitFor(
      appDatabase()->run([](SQLite::Database& c) { return queryInteger(c, QStringLiteral("SELECT count(*) FROM song")); }));
  CommitWatch::detach(*appDatabase());
  setAppDatabase(nullptr);
  QCoreApplication::processEvents();
  return figures;
}

// The same requests one after another on one keep-alive connection, each answer read whole.
double sequentialFloor(const QList<QUrl>& urls) {
  QNetworkAccessManager network;
  const Clock::time_point start = Clock::now();
  for (const QUrl& url : urls) {
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    QCoro::waitFor(qCoro(reply.get()).waitForFinished());
    reply->readAll();
  }
  return secondsSince(start);
}

int runBench(quint16 serverPort, quint16 relayPort, int songs) {
  int argc = 1;
  char name[] = "bench_supysonic_sync";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  QTemporaryDir logs;
  installLogger(LoggerConfig{logs.path(), false});
  setCurrentNetworkType(NetworkType::wifi);
  sortKeyOf(QStringLiteral("预热"));
  Supysonic server(serverPort, songs);
  {
    QNetworkAccessManager network;
    if (!server.answers(network)) {
      std::fprintf(stderr, "supysonic did not answer\n");
      return 1;
    }
  }
  auto recorder = std::make_shared<FlightRecorder>(ServerManager::instance().httpClient().network());
  ServerManager::instance().httpClient().addInterceptor(recorder);
  // The process's one service, as in the program: each server's window is kept for its next sync.
  auto sync = std::make_shared<LibrarySyncService>();
  std::printf("first sync of a real supysonic's library (album path: supysonic has no song listing), on loopback and "
              "through a relay that holds every answer %lld ms\n",
              static_cast<long long>(kLinkDelay.count()));
  std::printf("floor = the sync's own requests asked again one after another on one keep-alive connection\n");
  std::printf("%-22s %7s %7s %6s %8s %9s %8s %7s %6s\n", "link", "sync s", "floor s", "x floor", "requests", "mean out",
              "most out", "first500", "songs");
  const auto loopback = registryOf(serverPort, QStringLiteral("loopback"));
  const auto relayed = registryOf(relayPort, QStringLiteral("relay"));
  const auto runLink = [&](const char* link, ServerRegistry& registry) {
    // The first sync also warms the server's own caches; the second starts from the window the
    // first left, as a next sync to the server does, and asks the same requests as the first.
    // Each sync's floor is measured right after it: supysonic's pace drifts by a tenth and more
    // from one minute to the next.
    for (const char* round : {"first", "next"}) {
      const Figures figures = synced(*sync, *recorder, registry);
      const double floor = sequentialFloor(figures.urls);
      std::printf("%-22s %7.2f %7.2f %7.2f %8lld %9.2f %8d %8.2f %6lld\n",
                  qPrintable(QStringLiteral("%1 (%2)").arg(link, round)), figures.seconds, floor,
                  floor > 0 ? figures.seconds / floor : 0, static_cast<long long>(figures.urls.size()), figures.meanOut,
                  figures.mostOut, figures.firstSongsSeconds, static_cast<long long>(figures.songs));
      std::fflush(stdout);
    }
  };
  runLink("loopback", *loopback);
  runLink("20 ms relay", *relayed);
  std::printf("targets: sync <= 1.15 x floor; first 500 songs within 1 s\n");
  flushLogs();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int songs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10'000;
  const quint16 serverPort = freePort();
  const ServerProcess relay([serverPort](const ServerProcess::Pipes& pipes) { return serveRelay(pipes, serverPort); });
  return relay.port() ? runBench(serverPort, *relay.port(), songs) : 1;
}
