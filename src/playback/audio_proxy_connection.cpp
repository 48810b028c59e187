#include "playback/audio_proxy_connection.h"

#include <QFuture>
#include <QNetworkReply>
#include <QTcpSocket>

#include "core/logger.h"
#include "playback/audio_answer_check.h"
#include "playback/stream_failure.h"
#include "servers/credential_mask.h"
#include "servers/http_stream.h"

namespace lirafon {

namespace {

// How much of the server's answer waits for the player before the proxy stops reading: the
// server is slowed down by TCP instead of the answer piling up in memory.
constexpr qint64 kRelayBufferBytes = 4 * 1024 * 1024;

// Failures of the transfer itself, as opposed to the statuses of an answer that came whole
// (Qt reports 4xx and 5xx answers as errors too).
bool isTransportError(QNetworkReply::NetworkError error) {
  return error != QNetworkReply::NoError && (error < 200 || (error >= 300 && error < 400));
}

QByteArray statusLine(int status, const QByteArray& reason) {
  return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
}

}  // namespace

AudioProxyConnection::AudioProxyConnection(AudioProxy& proxy, QTcpSocket* socket)
    : QObject(&proxy), proxy_(proxy), socket_(socket) {
  socket_->setParent(this);
  elapsed_.start();
  headDeadline_.setSingleShot(true);
  connect(&headDeadline_, &QTimer::timeout, this, [this] {
    headRead_ = true;
    refuse(408, "Request Timeout");
  });
  headDeadline_.start(proxy_.config().headDeadline);
  connect(socket_, &QTcpSocket::readyRead, this, &AudioProxyConnection::readHead);
  connect(socket_, &QTcpSocket::bytesWritten, this, &AudioProxyConnection::relay);
  connect(socket_, &QTcpSocket::disconnected, this, &AudioProxyConnection::playerLeft);
  readHead();
}

AudioProxyConnection::~AudioProxyConnection() {
  socket_->disconnect(this);
  setProducing(false);
  if (reply_) {
    reply_->disconnect(this);
    reply_->abort();
    delete reply_;
  }
}

void AudioProxyConnection::readHead() {
  if (headRead_) {
    socket_->readAll();
    return;
  }
  head_ += socket_->readAll();
  const qsizetype end = head_.indexOf("\r\n\r\n");
  if (end < 0) {
    if (head_.size() > kMaxProxyRequestHeadBytes) {
      headRead_ = true;
      headDeadline_.stop();
      refuse(431, "Request Header Fields Too Large");
    }
    return;
  }
  headRead_ = true;
  headDeadline_.stop();
  const auto head = parseProxyRequestHead(head_.left(end));
  head_.clear();
  if (!head) {
    refuse(400, "Bad Request");
    return;
  }
  handle(*head);
}

void AudioProxyConnection::handle(const ProxyRequestHead& head) {
  method_ = head.method;
  if (method_ != QStringLiteral("GET") && method_ != QStringLiteral("HEAD")) {
    refuse(405, "Method Not Allowed");
    return;
  }
  if (!proxy_.acceptsHost(head.headers.value(QStringLiteral("host")).value_or(QString()))) {
    refuse(403, "Forbidden");
    return;
  }
  stream_ = proxy_.streamFor(head.target);
  if (!stream_) {
    refuse(403, "Forbidden");
    return;
  }
  const QString base = proxy_.currentUpstream().hostUrl;
  if (base.isEmpty() || !proxy_.config().client) {
    logError(QStringLiteral("缓存失败：") + QStringLiteral("no current server"));
    refuse(502, "Bad Gateway");
    return;
  }
  base_ = QUrl(base);
  target_ = base_.resolved(QUrl(stream_->pathAndQuery));
  wholeBody_ = method_ == QStringLiteral("GET") && asksWholeBody(head.headers);
  HttpRequest request;
  request.method = method_;
  request.url = target_;
  request.headers = upstreamHeadersFor(head.headers, stream_->mediaHeaders);
  reply_ = openHttpStream(*proxy_.config().client, request);
  reply_->setReadBufferSize(kRelayBufferBytes);
  connect(reply_, &QNetworkReply::metaDataChanged, this, &AudioProxyConnection::answerHeaders);
  connect(reply_, &QNetworkReply::readyRead, this, &AudioProxyConnection::relay);
  connect(reply_, &QNetworkReply::finished, this, &AudioProxyConnection::finishRelay);
}

void AudioProxyConnection::refuse(int status, const QByteArray& reason) {
  socket_->write(statusLine(status, reason) +
                 (status == 405 ? QByteArray("Allow: GET, HEAD\r\n") : QByteArray()) +
                 "Content-Length: 0\r\nConnection: close\r\n\r\n");
  logLine(status, status >= 500);
  socket_->disconnectFromHost();
}

void AudioProxyConnection::answerHeaders() {
  if (headersSent_ || !reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
    return;
  }
  headersSent_ = true;
  status_ = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray reason = reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
  answer_.status = status_;
  for (const auto& [name, value] : reply_->rawHeaderPairs()) {
    answer_.headers.add(QString::fromLatin1(name), QString::fromLatin1(value));
  }
  HttpHeaders headers = playerAnswerHeaders(reply_->rawHeaderPairs());
  const bool redirected = status_ >= 300 && status_ < 400;
  if (!redirected) {
    proxy_.reportFailure(stream_->songId, streamFailureOf(answer_));
  }
  if (const auto location = headers.value(QStringLiteral("location")); location && redirected) {
    // A hop within the server goes through the proxy again, as a new stream of the same song;
    // a hop elsewhere stays absolute.
    if (const auto within = redirectWithinBase(base_, target_, *location)) {
      AudioProxy::Stream hop = *stream_;
      hop.pathAndQuery = *within;
      headers.set(QStringLiteral("location"), proxyPathOf(proxy_.registerStream(std::move(hop))));
    } else {
      headers.set(QStringLiteral("location"), target_.resolved(QUrl(*location)).toString(QUrl::FullyEncoded));
    }
  }
  if (wholeBody_ && status_ == 200) {
    openCacheCopy();
  }
  // A transcoder writes its output as it goes and cannot know its length; a server that
  // announces one holds the whole file already. A gzip body arrives without its length too,
  // but says why.
  setProducing(method_ == QStringLiteral("GET") && status_ >= 200 && status_ < 300 &&
               !reply_->hasRawHeader("Content-Length") && !reply_->hasRawHeader("Content-Encoding"));
  QByteArray head = statusLine(status_, reason.isEmpty() ? QByteArray("OK") : reason);
  for (const auto& [name, value] : headers.entries()) {
    head += name.toLatin1() + ": " + value.toLatin1() + "\r\n";
  }
  head += "Connection: close\r\n\r\n";
  if (!playerGone_) {
    socket_->write(head);
  }
}

void AudioProxyConnection::openCacheCopy() {
  if (!stream_->cachePath) {
    return;
  }
  // Only a body whose end is known can be told whole: one without a length (the end of the
  // connection ends it) may have been cut anywhere, and one without end would fill the disk. A
  // gzip body arrives decoded, and the client drops its length with the encoding.
  bool known = false;
  const qint64 announced = QString::fromLatin1(reply_->rawHeader("Content-Length")).trimmed().toLongLong(&known);
  if (known && announced >= 0) {
    tee_ = AudioCacheTee::open(*stream_->cachePath, announced);
  }
}

void AudioProxyConnection::relay() {
  relayAvailable(false);
  // Without the player and without a cache copy, nobody wants the rest of the body.
  if (playerGone_ && !tee_ && reply_) {
    setProducing(false);
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
    reply_ = nullptr;
    endIfDone();
  }
}

void AudioProxyConnection::relayAvailable(bool toTheEnd) {
  if (!reply_ || !headersSent_) {
    return;
  }
  while (reply_->bytesAvailable() > 0 &&
         (toTheEnd || playerGone_ || socket_->bytesToWrite() < kRelayBufferBytes)) {
    // What arrived, as the pieces the client received: a piece is handed on without copying
    // it, where reading a fixed amount would copy every byte once more.
    const QByteArray chunk = reply_->readAll();
    if (method_ == QStringLiteral("HEAD")) {
      continue;
    }
    if (tee_ && !tee_->write(chunk)) {
      // Longer than announced: not the file the server said it sends.
      tee_.reset();
    }
    if (!playerGone_) {
      socket_->write(chunk);
    }
  }
}

void AudioProxyConnection::finishRelay() {
  answerHeaders();
  // Everything the server sent goes out before the end is judged.
  relayAvailable(true);
  playerGone_ = playerGone_ || socket_->state() != QAbstractSocket::ConnectedState;
  const bool transportFailed = isTransportError(reply_->error());
  if (transportFailed) {
    logError(QStringLiteral("缓存失败：") + serverErrorText());
  }
  setProducing(false);
  // Detached before the socket closes: closing may report the player gone at once.
  reply_->disconnect(this);
  reply_->deleteLater();
  reply_ = nullptr;
  if (transportFailed && !headersSent_) {
    proxy_.reportFailure(stream_->songId, unreachableServerReason());
    refuse(502, "Bad Gateway");
  } else {
    if (tee_ && !transportFailed && keepsCacheCopy()) {
      // The rest of the copy is written without the connection, which may be gone by then.
      tee_->finish().then(&proxy_, [proxy = &proxy_, songId = stream_->songId, path = tee_->finalPath()](bool whole) {
        if (whole) {
          proxy->completeCachedFile(songId, path);
        }
      });
    }
    tee_.reset();
    logLine(status_, transportFailed);
    socket_->disconnectFromHost();
  }
  endIfDone();
}

bool AudioProxyConnection::keepsCacheCopy() const {
  // The player got whatever came, but the cache keeps only the song itself: an error envelope
  // kept there would be played in its place until the cache is cleaned.
  const std::optional<QString> problem = incompleteness(answer_, tee_->writtenBytes());
  if (problem) {
    logError(QStringLiteral("缓存失败：") + *problem);
  }
  return !problem;
}

void AudioProxyConnection::playerLeft() {
  playerGone_ = true;
  // The cache copy reads on without the player.
  relay();
  endIfDone();
}

void AudioProxyConnection::endIfDone() {
  if (!reply_ && (playerGone_ || socket_->state() == QAbstractSocket::UnconnectedState)) {
    deleteLater();
  }
}

QString AudioProxyConnection::serverErrorText() const {
  // Qt's error texts quote the address, query and credentials included.
  QString text = reply_->errorString();
  text.replace(target_.toString(QUrl::FullyEncoded), maskedUri(target_));
  text.replace(target_.toString(), maskedUri(target_));
  return maskedUri(target_) + QStringLiteral(": ") + text;
}

void AudioProxyConnection::setProducing(bool producing) {
  if (producing == producing_ || !stream_) {
    return;
  }
  producing_ = producing;
  proxy_.reportProducing(stream_->songId, producing);
}

void AudioProxyConnection::logLine(int status, bool failed) {
  const QString line = method_ + QStringLiteral(" [") + QString::number(status) + QStringLiteral("] ") +
                       (stream_ ? stream_->songId : QStringLiteral("-")) + u' ' + QString::number(elapsed_.elapsed()) +
                       QStringLiteral(" ms");
  proxy_.reportRequest(line, failed);
}

}  // namespace lirafon
