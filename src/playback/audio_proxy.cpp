#include "playback/audio_proxy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "core/event_bus.h"
#include "core/logger.h"
#include "playback/audio_cache_files.h"
#include "playback/audio_proxy_connection.h"
#include "playback/audio_proxy_headers.h"
#include "playback/audio_tag_lyrics.h"
#include "playback/song_cached_event.h"

namespace lirafon {

namespace {

const QString kStreamPathPrefix = QStringLiteral("/s/");

QString newToken() {
  quint64 words[2];
  QRandomGenerator::system()->fillRange(words);
  return QString::number(words[0], 16).rightJustified(16, u'0') + QString::number(words[1], 16).rightJustified(16, u'0');
}

QString canonicalFolder(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

}  // namespace

QString proxyPathOf(const QString& token) {
  return kStreamPathPrefix + token;
}

QString maskedProxyTokens(QString text) {
  static const QRegularExpression token(QStringLiteral("/s/[0-9a-f]{32}"));
  return text.replace(token, kStreamPathPrefix + QStringLiteral("******"));
}

AudioProxy::AudioProxy(AudioProxyConfig config, QObject* parent) : QObject(parent), config_(std::move(config)) {
  connect(&server_, &QTcpServer::newConnection, this, &AudioProxy::accept);
  connect(&server_, &QTcpServer::acceptError, this, &AudioProxy::pauseAccepting);
}

AudioProxy::~AudioProxy() {
  server_.close();
  // Connections first: they hold cache copies that remove their partial files.
  qDeleteAll(std::exchange(connections_, {}));
}

bool AudioProxy::start() {
  removeFilesMatching(config_.audioCacheFolder, QStringLiteral("*.part"));
  return server_.listen(QHostAddress::LocalHost, 0);
}

ProxyUpstream AudioProxy::currentUpstream() const {
  return config_.currentUpstream ? config_.currentUpstream() : ProxyUpstream{};
}

QUrl AudioProxy::urlFor(const AudioInfo& song, const QString& streamUrl, const HttpHeaders& mediaHeaders) {
  const QUrl stream(streamUrl);
  const ProxyUpstream upstream = currentUpstream();
  // Kept relative to the server's address, so a request after a fail-over goes to the address
  // then in use, and a server path prefix (https://host/music/) is not given twice.
  QString pathAndQuery =
      redirectWithinBase(QUrl(upstream.hostUrl), QUrl(upstream.hostUrl), streamUrl).value_or(QString());
  if (pathAndQuery.isEmpty()) {
    pathAndQuery = stream.path(QUrl::FullyEncoded).mid(1);
    if (stream.hasQuery()) {
      pathAndQuery += u'?' + stream.query(QUrl::FullyEncoded);
    }
  }
  const QString token = registerStream({song.id, cachePathFor(song), pathAndQuery, mediaHeaders, upstream.server});
  return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(proxyPathOf(token)));
}

QString AudioProxy::registerStream(Stream stream) {
  forgetStreamsOfOtherServers(stream.server);
  const QString token = newToken();
  streams_.insert(token, std::move(stream));
  streamOrder_.push_back(token);
  while (streams_.size() > kMaxStreams) {
    streams_.remove(streamOrder_.front());
    streamOrder_.pop_front();
  }
  return token;
}

void AudioProxy::forgetStreamsOfOtherServers(const std::weak_ptr<const void>& current) {
  const auto ofAnother = [&current](const Stream& stream) {
    return stream.server.owner_before(current) || current.owner_before(stream.server);
  };
  for (auto token = streamOrder_.begin(); token != streamOrder_.end();) {
    if (ofAnother(*streams_.constFind(*token))) {
      streams_.remove(*token);
      token = streamOrder_.erase(token);
    } else {
      ++token;
    }
  }
}

std::optional<AudioProxy::Stream> AudioProxy::streamFor(const QString& requestTarget) {
  const QString path = requestTarget.section(u'?', 0, 0);
  if (!path.startsWith(kStreamPathPrefix)) {
    return std::nullopt;
  }
  forgetStreamsOfOtherServers(currentUpstream().server);
  const auto found = streams_.constFind(path.mid(kStreamPathPrefix.size()));
  return found == streams_.cend() ? std::nullopt : std::optional<Stream>(*found);
}

bool AudioProxy::acceptsHost(const QString& host) const {
  const QString port = QString::number(this->port());
  const QString lower = host.trimmed().toLower();
  return lower == QStringLiteral("127.0.0.1:") + port || lower == QStringLiteral("localhost:") + port;
}

std::optional<QString> AudioProxy::cachePathFor(const AudioInfo& song) const {
  if (!config_.cacheFileOf || config_.audioCacheFolder.isEmpty()) {
    return std::nullopt;
  }
  const QFileInfo file(config_.cacheFileOf(song));
  if (file.fileName().isEmpty() || canonicalFolder(file.absolutePath()) != canonicalFolder(config_.audioCacheFolder)) {
    return std::nullopt;
  }
  return QDir(config_.audioCacheFolder).filePath(file.fileName());
}

QCoro::Task<void> AudioProxy::completeCachedFile(QString songId, QString path) {
  const QPointer<AudioProxy> self(this);
  const std::function<bool()> keepStreamedFiles = config_.keepStreamedFiles;
  auto announcing = announceEmbeddedLyrics(songId, path);
  co_await announcing;
  if (keepStreamedFiles && keepStreamedFiles()) {
    logDebug(QStringLiteral("缓存文件保存成功：") + path);
  } else {
    QFile::remove(path);
  }
  if (self) {
    emit self->cacheFileCompleted(songId, path);
  }
  appEventBus().fire(SongCachedEvent{songId});
}

void AudioProxy::reportRequest(const QString& line, bool failed) {
  emit requestFinished(line, failed);
}

std::optional<TextPair> AudioProxy::failureOf(const QString& songId) const {
  const auto found = failures_.constFind(songId);
  return found == failures_.constEnd() ? std::nullopt : std::optional(*found);
}

void AudioProxy::reportFailure(const QString& songId, const std::optional<TextPair>& reason) {
  if (reason) {
    failures_.insert(songId, *reason);
  } else {
    failures_.remove(songId);
  }
}

void AudioProxy::reportProducing(const QString& songId, bool producing) {
  int& count = producing_[songId];
  count += producing ? 1 : -1;
  if (count <= 0) {
    producing_.remove(songId);
  }
  emit producingChanged(songId, isProducing(songId));
}

void AudioProxy::accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    if (!makeRoom()) {
      socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      socket->disconnectFromHost();
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      continue;
    }
    auto* connection = new AudioProxyConnection(*this, socket);
    connections_.append(connection);
    connect(connection, &QObject::destroyed, this, [this, connection] { connections_.removeOne(connection); });
  }
}

bool AudioProxy::makeRoom() {
  if (connections_.size() < kMaxConnections) {
    return true;
  }
  const auto waiting = std::find_if(connections_.cbegin(), connections_.cend(),
                                    [](const AudioProxyConnection* connection) { return connection->waitsForRequest(); });
  if (waiting == connections_.cend()) {
    return false;
  }
  delete *waiting;
  return true;
}

void AudioProxy::pauseAccepting() {
  // Qt stops accepting after a failed accept. With no descriptor left, trying again at once
  // fails again at once, so the listener rests a while before it takes connections again.
  logWarning(QStringLiteral("代理服务无法接受连接: ") + server_.errorString());
  server_.pauseAccepting();
  QTimer::singleShot(kAcceptPause, this, [this] { server_.resumeAccepting(); });
}

}  // namespace lirafon
