#include "playback/audio_proxy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpSocket>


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

AudioProxy::AudioProxy(AudioProxyConfig config, QObject* parent) : QObject(parent), config_(std::move(config)) {
  connect(&server_, &QTcpServer::newConnection, this, &AudioProxy::accept);
}

AudioProxy::~AudioProxy() {
  server_.close();
  // Connections first: they hold cache copies that remove their partial files.
  qDeleteAll(findChildren<AudioProxyConnection*>(Qt::FindDirectChildrenOnly));
}

bool AudioProxy::start() {
  removeFilesMatching(config_.audioCacheFolder, QStringLiteral("*.part"));
  return server_.listen(QHostAddress::LocalHost, 0);
}

QUrl AudioProxy::urlFor(const AudioInfo& song, const QString& streamUrl, const HttpHeaders& mediaHeaders) {
  const QUrl stream(streamUrl);
  const QString base = config_.currentHostUrl ? config_.currentHostUrl() : QString();
  // Kept relative to the server's address, so a request after a fail-over goes to the address
  // then in use, and a server path prefix (https://host/music/) is not given twice.
  QString pathAndQuery = redirectWithinBase(QUrl(base), QUrl(base), streamUrl).value_or(QString());
  if (pathAndQuery.isEmpty()) {
    pathAndQuery = stream.path(QUrl::FullyEncoded).mid(1);
    if (stream.hasQuery()) {
      pathAndQuery += u'?' + stream.query(QUrl::FullyEncoded);
    }
  }
  const QString token = registerStream({song, pathAndQuery, mediaHeaders});
  return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(proxyPathOf(token)));
}

QString AudioProxy::registerStream(Stream stream) {
  const QString token = newToken();
  streams_.insert(token, std::move(stream));
  return token;
}

const AudioProxy::Stream* AudioProxy::streamFor(const QString& requestTarget) const {
  const QString path = requestTarget.section(u'?', 0, 0);
  if (!path.startsWith(kStreamPathPrefix)) {
    return nullptr;
  }
  const auto found = streams_.constFind(path.mid(kStreamPathPrefix.size()));
  return found == streams_.cend() ? nullptr : &*found;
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

void AudioProxy::accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    new AudioProxyConnection(*this, socket);
  }
}

}  // namespace lirafon
