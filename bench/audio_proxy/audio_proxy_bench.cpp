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

#include "playback/audio_proxy.h"
#include "playback/main_player.h"
#include "playback/media_session_handler.h"
#include "playback/playback_controller.h"
#include "servers/http_client.h"
#include "support/fake_http_server.h"

namespace {

using lirafon::AudioInfo;
using lirafon::AudioProxy;
using lirafon::AudioProxyConfig;
using lirafon::HttpClient;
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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const QString cacheFolder = dir.filePath(QStringLiteral("songs"));
  QDir().mkpath(cacheFolder);

  FakeHttpServer upstream;
  upstream.on("GET", "/rest/stream.view", FakeAnswer::bytes(QByteArray(kBodyBytes, 'a')));
  HttpClient client;
  AudioProxyConfig config{cacheFolder,
                          [&](const AudioInfo& song) { return cacheFolder + u'/' + song.id + QStringLiteral(".mp3"); },
                          [&] { return upstream.baseUrl(); },
                          [] { return false; },
                          &client};
  AudioProxy proxy(config);
  proxy.start();

  std::vector<Transfer> direct;
  std::vector<Transfer> proxied;
  for (int run = 0; run < kRuns; ++run) {
    direct.push_back(fetchFromThread(upstream.port(), "/rest/stream.view?id=1"));
    upstream.clearRequests();
    AudioInfo song;
    song.id = QString::number(run);
    const QUrl url = proxy.urlFor(song, upstream.baseUrl() + QStringLiteral("rest/stream.view?id=1"), {});
    proxied.push_back(fetchFromThread(proxy.port(), url.path().toLatin1()));
    upstream.clearRequests();
    // The cache copy ends after the player has its last byte.
    QCoreApplication::processEvents();
  }
  std::printf("50 MB answer on loopback\n");
  report("direct", direct);
  report("through the proxy (cached)", proxied);
  std::printf("proxy / direct throughput: %.0f %%\n",
              100.0 * median([&] {
                std::vector<double> r;
                for (int i = 0; i < kRuns; ++i) {
                  r.push_back(direct[static_cast<size_t>(i)].totalMs / proxied[static_cast<size_t>(i)].totalMs);
                }
                return r;
              }()));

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
