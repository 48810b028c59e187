#include "playback/download_transfer.h"

#include <QFile>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorotimer.h>

#include <exception>
#include <stdexcept>

#include "core/logger.h"
#include "playback/audio_answer_check.h"
#include "servers/credential_mask.h"
#include "servers/http_client.h"
#include "servers/redirect_policy.h"

namespace lirafon {

namespace {

QString withoutQuery(const QUrl& url) {
  return url.adjusted(QUrl::RemoveQuery).toString();
}

QCoro::Task<void> wait(std::chrono::milliseconds duration) {
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(duration);
  co_await timer;
}

// The request of the task's address with the server's credentials; a hop the client follows
// keeps every one of them with the server's origin.
HttpRequest requestOf(const DownloadTransfer& transfer) {
  HttpRequest request;
  request.url = QUrl(transfer.task->downloadUrl);
  request.headers = transfer.headers;
  request.extras.authHeaderNames = transfer.headers.names();
  request.responseType = ResponseType::bytes;
  request.cancelToken = transfer.cancelToken;
  return request;
}

// The task moves to the address a probe's redirects ended at. The credentials go with it only
// when it stays with the server's origin, as on a hop the client follows itself.
void moveTo(DownloadTransfer& transfer, const QUrl& answered) {
  DownloadTask& task = *transfer.task;
  const Hop from{QStringLiteral("GET"), QUrl(task.downloadUrl), transfer.headers, {}};
  transfer.headers = redirected(from, answered, 302, transfer.headers.names()).headers;
  task.downloadUrl = answered.toString(QUrl::FullyEncoded);
}

// The probes of step one: the length, or the redirected address, of the task. The transfer
// belongs to the caller, which awaits the probes: a move takes its headers along.
QCoro::Task<bool> probeLength(DownloadTransfer& transfer) {
  DownloadTask& task = *transfer.task;
  for (int attempt = 0; attempt < DownloadTransfer::kMaxProbes; ++attempt) {
    if (transfer.cancelToken.isCancelled()) {
      co_return false;
    }
    auto asking = transfer.client->head(requestOf(transfer));
    const HttpResponse response = co_await asking;
    const QString answered = response.url.toString(QUrl::FullyEncoded);
    if (response.status == 200 && response.url != QUrl(task.downloadUrl) && answered.startsWith(QLatin1String("http"))) {
      logInfo(QStringLiteral("重定向资源：") + withoutQuery(response.url));
      moveTo(transfer, response.url);
      continue;
    }
    const qint64 length = contentLengthOf(response);
    if (length > 0) {
      task.totalBytes = length;
      co_return true;
    }
    if (length == -1 && task.downloadUrl.contains(QLatin1String("format=raw"))) {
      logError(QStringLiteral("「") + task.title + QStringLiteral("」资源准备失败"));
      co_return true;
    }
    auto pause = wait(transfer.probeWait);
    co_await pause;
    if (transfer.onTaskChanged) {
      transfer.onTaskChanged();
    }
  }
  co_return true;
}

QCoro::Task<bool> transferFile(DownloadTransfer transfer) {
  if (transfer.probe) {
    auto probing = probeLength(transfer);
    const bool goOn = co_await probing;
    if (!goOn) {
      co_return false;
    }
  }
  const std::shared_ptr<DownloadTask> task = transfer.task;
  HttpRequest request = requestOf(transfer);
  request.saveToFile = transfer.path;
  request.onReceiveProgress = [task, changed = transfer.onTaskChanged](qint64 received, qint64 total) {
    task->downloadedBytes = received;
    task->totalBytes = total;
    if (changed) {
      changed();
    }
  };
  request.method = QStringLiteral("GET");
  auto fetching = transfer.fetchFile ? transfer.fetchFile(std::move(request)) : transfer.client->send(std::move(request));
  const HttpResponse response = co_await fetching;
  if (const std::optional<QString> problem = incompleteness(response, QFile(transfer.path).size())) {
    QFile::remove(transfer.path);
    logError(QStringLiteral("下载歌曲失败：") + *problem);
    co_return false;
  }
  co_return true;
}

}  // namespace

QCoro::Task<bool> downloadTaskFile(DownloadTransfer transfer) {
  try {
    auto transferring = transferFile(std::move(transfer));
    co_return co_await transferring;
  } catch (const std::exception& error) {
    logError(QStringLiteral("下载歌曲失败：") + maskedUrisIn(QString::fromUtf8(error.what())));
  }
  co_return false;
}

}  // namespace lirafon
