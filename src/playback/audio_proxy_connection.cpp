#include "playback/audio_proxy_connection.h"

#include <QNetworkReply>
#include <QTcpSocket>

#include "core/logger.h"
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
  connect(socket_, &QTcpSocket::readyRead, this, &AudioProxyConnection::readHead);
  connect(socket_, &QTcpSocket::bytesWritten, this, &AudioProxyConnection::relay);
  connect(socket_, &QTcpSocket::disconnected, this, &AudioProxyConnection::playerLeft);
  readHead();
}

AudioProxyConnection::~AudioProxyConnection() {
  socket_->disconnect(this);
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
      refuse(431, "Request Header Fields Too Large");
    }
    return;
  }
  headRead_ = true;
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
  const AudioProxy::Stream* stream = proxy_.streamFor(head.target);
  if (!proxy_.acceptsHost(head.headers.value(QStringLiteral("host")).value_or(QString())) || !stream) {
    refuse(403, "Forbidden");
    return;
  }
  song_ = stream->song;
  mediaHeaders_ = stream->mediaHeaders;
  const QString base = proxy_.config().currentHostUrl ? proxy_.config().currentHostUrl() : QString();
  if (base.isEmpty() || !proxy_.config().client) {
    logError(QStringLiteral("缓存失败：") + QStringLiteral("no current server"));
    refuse(502, "Bad Gateway");
    return;
  }
  base_ = QUrl(base);
  target_ = base_.resolved(QUrl(stream->pathAndQuery));
  wholeBody_ = method_ == QStringLiteral("GET") && asksWholeBody(head.headers);
  HttpRequest request;
  request.method = method_;
  request.url = target_;
  request.headers = upstreamHeadersFor(head.headers, stream->mediaHeaders);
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
  HttpHeaders headers = playerAnswerHeaders(reply_->rawHeaderPairs());
  if (const auto location = headers.value(QStringLiteral("location")); location && status_ >= 300 && status_ < 400) {
    // A hop within the server goes through the proxy again, as a new stream of the same song;
    // a hop elsewhere stays absolute.
    if (const auto within = redirectWithinBase(base_, target_, *location)) {
      headers.set(QStringLiteral("location"), proxyPathOf(proxy_.registerStream({*song_, *within, mediaHeaders_})));
    } else {
      headers.set(QStringLiteral("location"), target_.resolved(QUrl(*location)).toString(QUrl::FullyEncoded));
    }
  }
  if (wholeBody_ && status_ == 200) {
    if (const auto path = proxy_.cachePathFor(*song_)) {
      std::optional<qint64> length;
      if (const auto announced = headers.value(QStringLiteral("content-length"))) {
        bool ok = false;
        const qint64 value = announced->toLongLong(&ok);
        length = ok ? std::optional<qint64>(value) : std::optional<qint64>(-1);
      }
      tee_ = AudioCacheTee::open(*path, length);
    }
  }
  QByteArray head = statusLine(status_, reason.isEmpty() ? QByteArray("OK") : reason);
  for (const auto& [name, value] : headers.entries()) {
    head += name.toLatin1() + ": " + value.toLatin1() + "\r\n";
  }
  head += "Connection: close\r\n\r\n";
  if (!playerGone_) {
    socket_->write(head);
  }
}

void AudioProxyConnection::relay() {
  if (!reply_ || !headersSent_) {
    return;
  }
  while (reply_->bytesAvailable() > 0 && (playerGone_ || socket_->bytesToWrite() < kRelayBufferBytes)) {
    // What arrived, as the pieces the client received: a piece is handed on without copying
    // it, where reading a fixed amount would copy every byte once more.
    const QByteArray chunk = reply_->readAll();
    if (method_ == QStringLiteral("HEAD")) {
      continue;
    }
    if (tee_) {
      tee_->write(chunk);
    }
    if (!playerGone_) {
      socket_->write(chunk);
    }
  }
}

void AudioProxyConnection::finishRelay() {
  answerHeaders();
  // Everything the server sent goes out before the end is judged.
  const bool playerGone = playerGone_;
  playerGone_ = true;
  relay();
  playerGone_ = playerGone || socket_->state() != QAbstractSocket::ConnectedState;
  const bool transportFailed = isTransportError(reply_->error());
  if (transportFailed) {
    logError(QStringLiteral("缓存失败：") + serverErrorText());
  }
  // Detached before the socket closes: closing may report the player gone at once.
  reply_->disconnect(this);
  reply_->deleteLater();
  reply_ = nullptr;
  if (transportFailed && !headersSent_) {
    refuse(502, "Bad Gateway");
  } else {
    if (tee_ && !transportFailed && tee_->finish()) {
      const QString path = tee_->finalPath();
      tee_.reset();
      proxy_.completeCachedFile(song_->id, path);
    }
    tee_.reset();
    logLine(status_, transportFailed);
    socket_->disconnectFromHost();
  }
  endIfDone();
}

void AudioProxyConnection::playerLeft() {
  playerGone_ = true;
  if (reply_ && !tee_) {
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
    reply_ = nullptr;
  }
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

void AudioProxyConnection::logLine(int status, bool failed) {
  const QString line = method_ + QStringLiteral(" [") + QString::number(status) + QStringLiteral("] ") +
                       (song_ ? song_->id : QStringLiteral("-")) + u' ' + QString::number(elapsed_.elapsed()) +
                       QStringLiteral(" ms");
  proxy_.reportRequest(line, failed);
}

}  // namespace lirafon
