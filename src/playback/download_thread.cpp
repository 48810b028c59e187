#include "playback/download_thread.h"

#include <QElapsedTimer>
#include <QCoreApplication>
#include <QFuture>
#include <QPointer>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <exception>
#include <memory>

#include "servers/http_client.h"
#include "servers/request_error.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

using Promise = QPromise<HttpResponse>;

// Runs on the download thread: the request through its client, the outcome into the promise.
QCoro::Task<void> sendInto(HttpClient* client, HttpRequest request, std::shared_ptr<Promise> promise) {
  try {
    auto sending = client->send(std::move(request));
    HttpResponse response = co_await sending;
    promise->addResult(std::move(response));
  } catch (...) {
    promise->setException(std::current_exception());
  }
  promise->finish();
}

// The progress of a transfer as the thread sees it, handed to the caller's thread at most every
// interval and at the end.
std::function<void(qint64, qint64)> progressRelay(QPointer<QObject> home, std::function<void(qint64, qint64)> report) {
  if (!report) {
    return {};
  }
  auto clock = std::make_shared<QElapsedTimer>();
  return [home, report, clock](qint64 received, qint64 total) {
    const bool last = total >= 0 && received >= total;
    if (clock->isValid() && clock->elapsed() < DownloadThread::kProgressInterval.count() && !last) {
      return;
    }
    clock->start();
    QMetaObject::invokeMethod(
        home, [report, received, total] { report(received, total); }, Qt::QueuedConnection);
  };
}

}  // namespace

DownloadThread::DownloadThread() : context_(new QObject()) {
  thread_.setObjectName(QStringLiteral("downloads"));
  context_->moveToThread(&thread_);
  thread_.start();
  QMetaObject::invokeMethod(
      context_,
      [this] {
        client_ = new HttpClient(context_);
        client_->setConnectTimeout(ServerManager::kConnectTimeout);
        client_->setTransferTimeout(ServerManager::kTransferTimeout);
      },
      Qt::BlockingQueuedConnection);
}

DownloadThread::~DownloadThread() {
  // The client goes on its own thread: it aborts what is under way there.
  QMetaObject::invokeMethod(context_, [this] { delete context_; }, Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
}

namespace {

DownloadThread* processThread = nullptr;

}  // namespace

DownloadThread& DownloadThread::instance() {
  if (processThread == nullptr) {
    processThread = new DownloadThread();
    // Ended with the application object, while its thread can still take the client's end.
    qAddPostRoutine([] {
      delete processThread;
      processThread = nullptr;
    });
  }
  return *processThread;
}

QCoro::Task<HttpResponse> DownloadThread::fetch(HttpRequest request) {
  const std::optional<CancelToken> callerToken = std::move(request.cancelToken);
  if (callerToken && callerToken->isCancelled()) {
    throw RequestError(RequestErrorKind::cancel, request, QStringLiteral("The request was cancelled"));
  }
  // A token of the thread's own, which the caller's cancels from here: each token is read and set
  // on one thread only.
  CancelToken threadToken;
  QPointer<CancelSignal> threadSignal(threadToken.signal());
  threadSignal->moveToThread(&thread_);
  if (callerToken) {
    connect(callerToken->signal(), &CancelSignal::triggered, threadSignal, [threadSignal] {
      if (threadSignal && !threadSignal->cancelled) {
        threadSignal->cancelled = true;
        emit threadSignal->triggered();
      }
    });
  }
  request.cancelToken = std::move(threadToken);
  request.onReceiveProgress = progressRelay(QPointer<QObject>(this), std::move(request.onReceiveProgress));
  // The process-wide call count is the event loop's alone.
  request.sequence = HttpClient::nextSequence();
  auto promise = std::make_shared<Promise>();
  promise->start();
  QFuture<HttpResponse> answer = promise->future();
  HttpClient* client = client_;
  QMetaObject::invokeMethod(
      context_, [client, request = std::move(request), promise]() mutable { sendInto(client, std::move(request), promise); },
      Qt::QueuedConnection);
  co_return co_await answer;
}

}  // namespace lirafon
