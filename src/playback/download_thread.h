#pragma once

#include <QObject>
#include <QThread>

#include <qcoro/qcorotask.h>

#include "servers/http_request.h"
#include "servers/http_response.h"

namespace lirafon {

class HttpClient;

// The bodies of downloads arrive on a thread of their own: a song of many megabytes would
// otherwise cost the event loop the copying of every chunk and the writes of its file. The
// thread has its own HTTP client (the server client's timeouts, no interceptors: a download
// carries no request extras for them). A caller on the event loop awaits the answer there, its
// cancel token stops the transfer, and its progress callback runs there, at most every 100 ms
// and once more at the end.
class DownloadThread : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kProgressInterval{100};

  DownloadThread();
  ~DownloadThread() override;

  // The process's thread, made on first use on the event loop's thread.
  static DownloadThread& instance();

  // Sends the request (a GET with `saveToFile`) on the thread's client; the answer, or the
  // request's RequestError. A cancel token cancelled before the call fails it at once.
  QCoro::Task<HttpResponse> fetch(HttpRequest request);

 private:
  QThread thread_;
  // Both live on the thread.
  QObject* context_;
  HttpClient* client_ = nullptr;
};

}  // namespace lirafon
