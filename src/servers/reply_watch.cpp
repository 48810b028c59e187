/*
 * Follows one network reply from start() to the `ended` signal, collecting its bytes in memory or
 * in a file. The reply's signals, two timers and the cancel signal come in through watch(), so the
 * destructor can cut them together. A timeout, a cancel or an oversized answer goes to fail(),
 * which notes the reason and aborts the reply; the finished signal this brings leads to end(), as
 * a normal finish does. Call start() once, and finish() after the reply has ended.
 */
#include "servers/reply_watch.h"

#include "servers/part_file.h"

namespace lirafon {

namespace {

QString milliseconds(std::optional<std::chrono::milliseconds> duration) {
  return QString::number(duration.value_or(std::chrono::milliseconds(0)).count());
}

ReplyFailure tooLarge() {
  return {RequestErrorKind::badResponse,
          QStringLiteral("The answer is larger than %1 bytes and was refused").arg(kMaxAnswerBodyBytes)};
}

}  // namespace

QString interruptionText(RequestErrorKind kind, ExchangeTimeouts timeouts) {
  switch (kind) {
    case RequestErrorKind::connectionTimeout:
      return QStringLiteral("The connection took longer than %1 ms and was aborted").arg(milliseconds(timeouts.connect));
    case RequestErrorKind::receiveTimeout:
      return QStringLiteral("The answer stalled for longer than %1 ms and was aborted")
          .arg(milliseconds(timeouts.transfer));
    case RequestErrorKind::cancel:
      return QStringLiteral("The request was cancelled");
    default:
      return QStringLiteral("The request failed");
  }
}

ReplyWatch::ReplyWatch(QNetworkReply* reply, const HttpRequest& request, ExchangeTimeouts timeouts,
                       PartFile* download)
    : reply_(reply),
      cancelToken_(request.cancelToken),
      onReceiveProgress_(request.onReceiveProgress),
      timeouts_(timeouts),
      download_(download) {}

ReplyWatch::~ReplyWatch() {
  // Cut first, because abort() emits finished, which would otherwise run end() and emit `ended`
  // from a watch that is being destroyed.
  for (const auto& connection : connections_) {
    disconnect(connection);
  }
  if (reply_) {
    if (!reply_->isFinished()) {
      reply_->abort();
    }
    reply_->deleteLater();
  }
}

void ReplyWatch::start() {
  QNetworkReply* reply = reply_.get();
  watch(reply, &QNetworkReply::finished, [this] { end(); });
  // A reply destroyed before it finished may send no finished signal; this still brings `ended` to
  // whoever waits.
  watch(reply, &QObject::destroyed, [this] { end(); });
  if (timeouts_.connect) {
    arm(connectTimer_, *timeouts_.connect, RequestErrorKind::connectionTimeout);
  } else {
    startTransferTimer();
  }
  watch(reply, &QNetworkReply::requestSent, [this] { reachedServer(); });
  watch(reply, &QNetworkReply::uploadProgress, [this](qint64 sent, qint64) {
    if (sent > 0) {
      reachedServer();
    }
  });
  watch(reply, &QNetworkReply::metaDataChanged, [this] { onMetaData(); });
  watch(reply, &QNetworkReply::readyRead, [this] {
    reachedServer();
    touch();
    takeAvailable();
  });
  watch(reply, &QNetworkReply::downloadProgress, [this](qint64 received, qint64 total) {
    touch();
    if (onReceiveProgress_) {
      onReceiveProgress_(received, total);
    }
  });
  if (cancelToken_) {
    watch(cancelToken_->signal(), &CancelSignal::triggered, [this] {
      fail({RequestErrorKind::cancel, interruptionText(RequestErrorKind::cancel, timeouts_)});
    });
  }
}

QByteArray ReplyWatch::finish() {
  takeAvailable();
  return std::move(body_);
}

void ReplyWatch::arm(QTimer& timer, std::chrono::milliseconds timeout, RequestErrorKind kind) {
  timer.setSingleShot(true);
  timer.setInterval(timeout);
  watch(&timer, &QTimer::timeout, [this, kind] { fail({kind, interruptionText(kind, timeouts_)}); });
  timer.start();
}

void ReplyWatch::reachedServer() {
  // Several signals report contact with the server; the connect timer is active for the first of
  // them alone, so the transfer timer is armed once and gets one timeout connection.
  if (!connectTimer_.isActive()) {
    return;
  }
  connectTimer_.stop();
  startTransferTimer();
}

void ReplyWatch::startTransferTimer() {
  if (timeouts_.transfer) {
    arm(transferTimer_, *timeouts_.transfer, RequestErrorKind::receiveTimeout);
  }
}

// Any sign of life restarts the stall timer.
void ReplyWatch::touch() {
  if (transferTimer_.isActive()) {
    transferTimer_.start();
  }
}

bool ReplyWatch::writesToFile() const {
  // Whole-number division: 206 gives 2 and goes to the file, 404 gives 4 and stays in memory, and
  // a status not yet known reads as 0.
  return download_ != nullptr && reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() / 100 == 2;
}

void ReplyWatch::onMetaData() {
  reachedServer();
  const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
  if (!writesToFile() && length.isValid() && length.toLongLong() > kMaxAnswerBodyBytes) {
    fail(tooLarge());
  }
}

void ReplyWatch::takeAvailable() {
  if (failure || !reply_ || !reply_->isOpen()) {
    return;
  }
  const QByteArray bytes = reply_->readAll();
  if (writesToFile()) {
    if (!download_->write(bytes)) {
      fail({RequestErrorKind::unknown, download_->writeFailureText()});
    }
    return;
  }
  // Checked before appending, so body_ never grows past the limit; a body of exactly that size is
  // accepted.
  if (body_.size() + bytes.size() > kMaxAnswerBodyBytes) {
    fail(tooLarge());
    return;
  }
  body_ += bytes;
}

void ReplyWatch::fail(ReplyFailure reason) {
  if (failure || !reply_ || reply_->isFinished()) {
    return;
  }
  // Set before abort(), whose finished signal can reach end() at once: listeners to `ended` must
  // already find the reason. The first reason stays, since a later call returns above.
  failure = std::move(reason);
  reply_->abort();
}

void ReplyWatch::end() {
  // Both finished and destroyed can arrive here, yet `ended` goes out once.
  if (ended_) {
    return;
  }
  ended_ = true;
  connectTimer_.stop();
  transferTimer_.stop();
  emit ended();
}

}  // namespace lirafon
