#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "common/server_process.h"
#include "playback/audio_proxy.h"
#include "playback/main_player.h"
#include "playback/media_session_handler.h"
#include "playback/playback_controller.h"
#include "servers/http_client.h"
#include "support/fake_http_server.h"

namespace {

using lirafon::AudioInfo;
using lirafon::AudioProxy;
using lirafon::HttpClient;
using lirafon::ServerProcess;
using lirafon::testing::FakeAnswer;
using lirafon::testing::FakeHttpServer;

constexpr qsizetype kBodyBytes = 50 * 1000 * 1000;
constexpr int kRuns = 5;

struct Transfer {
  double firstByteMs = 0;
  double totalMs = 0;
  qint64 bytes = 0;
};

// Reads one answer to its end the way libmpv does: a GET on a fresh connection.
Transfer fetch(quint16 port, const QByteArray& path) {
  QTcpSocket socket;
  Transfer transfer;
  QElapsedTimer clock;
  QEventLoop loop;
  bool first = true;
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
    if (first) {
      transfer.firstByteMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
      first = false;
    }
    transfer.bytes += socket.readAll().size();
    if (transfer.bytes >= kBodyBytes) {
      loop.quit();
    }
  });
  QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
  clock.start();
  socket.connectToHost(QHostAddress::LocalHost, port);
  socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n");
  loop.exec();
  transfer.totalMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  return transfer;
}

// The reader runs on its own thread, as libmpv's demuxer does, while the loop serves.
Transfer fetchFromThread(quint16 port, const QByteArray& path) {
  Transfer transfer;
  QThread* reader = QThread::create([&] { transfer = fetch(port, path); });
  QEventLoop loop;
  QObject::connect(reader, &QThread::finished, &loop, &QEventLoop::quit);
  reader->start();
  loop.exec();
  reader->wait();
  delete reader;
  return transfer;
}

// An MP3 file as servers send it begins with its ID3v2 tag: the tag reader of the cache copy
// finds it at once instead of searching 50 MB for one.
QByteArray songBody() {
  QByteArray body(kBodyBytes, 'a');
  body.replace(0, 10, QByteArray("ID3\x04\x00\x00\x00\x00\x00\x00", 10));
  return body;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void report(const char* name, const std::vector<Transfer>& runs) {
  std::vector<double> rates;
  std::vector<double> firsts;
  for (const Transfer& run : runs) {
    rates.push_back(static_cast<double>(run.bytes) / 1e6 / (run.totalMs / 1e3));
    firsts.push_back(run.firstByteMs);
  }
  std::printf("%-28s %8.1f MB/s   first byte %7.2f ms   (median of %d)\n", name, median(rates), median(firsts), kRuns);
}

double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The music server, in its own process: sharing the proxy's event loop, it would take turns
// with the relay it is measured against.
int serveSong(const ServerProcess::Pipes& pipes) {
  int argc = 1;
  char name[] = "audio-proxy-bench-server";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  FakeHttpServer upstream;
  // In pieces of 1 MiB, as fast as the loop turns: the head goes out at once, so the first
  // byte measures the way through the proxy, not the making of a 50 MB answer.
  upstream.on("GET", "/rest/stream.view", FakeAnswer::bytes(songBody()).chunked(1 << 20, std::chrono::milliseconds(0)));
  // The record of requests stays small over the runs.
  QObject::connect(&upstream, &FakeHttpServer::requestReceived, &upstream, [&upstream] {
    QTimer::singleShot(0, &upstream, [&upstream] { upstream.clearRequests(); });
  });
  ServerProcess::serveUntilParentEnds(app, upstream.port(), pipes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const ServerProcess upstream(serveSong);
  if (!upstream.port()) {
    return 1;
  }
  const quint16 upstreamPort = *upstream.port();
  const QString upstreamUrl = QStringLiteral("http://127.0.0.1:%1/").arg(upstreamPort);
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const QString cacheFolder = dir.filePath(QStringLiteral("songs"));
  QDir().mkpath(cacheFolder);

  HttpClient client;
  const auto cacheFileOf = [&](const AudioInfo& song) { return cacheFolder + u'/' + song.id + QStringLiteral(".mp3"); };
  const auto server = std::make_shared<int>(1);
  const auto currentUpstream = [&] { return lirafon::ProxyUpstream{server, upstreamUrl}; };
  AudioProxy cachingProxy({cacheFolder, cacheFileOf, currentUpstream, [] { return false; }, &client});
  // Its cache files would lie outside the cache folder: it only relays.
  AudioProxy relayingProxy({cacheFolder, [](const AudioInfo&) { return QStringLiteral("/nowhere/x.mp3"); },
                            currentUpstream, [] { return false; }, &client});
  cachingProxy.start();
  relayingProxy.start();

  const auto throughProxy = [&](AudioProxy& proxy, int run) {
    AudioInfo song;
    song.id = QString::number(run);
    const QUrl url = proxy.urlFor(song, upstreamUrl + QStringLiteral("rest/stream.view?id=1"), {});
    const Transfer transfer = fetchFromThread(proxy.port(), url.path().toLatin1());
    // The cache copy ends after the player has its last byte.
    QCoreApplication::processEvents();
    return transfer;
  };
  std::vector<Transfer> direct;
  std::vector<Transfer> cached;
  std::vector<Transfer> relayed;
  for (int run = 0; run < kRuns; ++run) {
    direct.push_back(fetchFromThread(upstreamPort, "/rest/stream.view?id=1"));
    cached.push_back(throughProxy(cachingProxy, run));
    relayed.push_back(throughProxy(relayingProxy, run));
  }
  std::printf("50 MB answer on loopback\n");
  report("direct", direct);
  report("through the proxy (cached)", cached);
  report("through the proxy (relayed)", relayed);
  const auto ratios = [&](const std::vector<Transfer>& proxied) {
    std::vector<double> rates;
    std::vector<double> delays;
    for (size_t i = 0; i < direct.size(); ++i) {
      rates.push_back(direct[i].totalMs / proxied[i].totalMs);
      delays.push_back(proxied[i].firstByteMs - direct[i].firstByteMs);
    }
    std::printf("  %3.0f %% of direct throughput (target 90 %%), first byte %+.2f ms (target within 10 ms)\n",
                100.0 * median(rates), median(delays));
  };
  std::printf("cached:");
  ratios(cached);
  std::printf("relayed:");
  ratios(relayed);

  // An hour of libmpv position reports (about 20 a second) on their way from the local player
  // through the controller's app-wide channel, which the media session follows.
  auto controller = std::make_shared<lirafon::PlaybackController>();
  auto player = std::make_shared<lirafon::MainPlayer>(*controller, false, lirafon::MainPlayer::programMedia(),
                                                      lirafon::MpvOptions{{"ao", "null"}});
  controller->addPlayer(lirafon::PlayerType::local, player);
  controller->setPlayersReady();
  lirafon::MediaSessionHandler session(*controller, QDBusConnection::sessionBus(),
                                       QStringLiteral("org.mpris.MediaPlayer2.lirafonbench"));
  const int events = 3600 * 20;
  const double cpuBefore = processCpuSeconds();
  for (int i = 0; i < events; ++i) {
    emit player->playback().mpv().positionChanged(std::chrono::milliseconds(i * 50));
  }
  QCoreApplication::processEvents();
  std::printf("one hour of position events (%d) through player, controller and media session: %.1f ms CPU "
              "(session bus: %s)\n",
              events, (processCpuSeconds() - cpuBefore) * 1e3, session.service().isRegistered() ? "yes" : "no");
  return 0;
}
