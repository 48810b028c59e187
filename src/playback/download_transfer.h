#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

#include "core/records/download_task.h"
#include "servers/cancel_token.h"
#include "servers/http_headers.h"
#include "servers/http_request.h"
#include "servers/http_response.h"

namespace lirafon {

class HttpClient;

// One song's fetch into its file.
struct DownloadTransfer {
  static constexpr int kMaxProbes = 30;

  // The length probes go through it; the body too unless `fetchFile` is given.
  HttpClient* client = nullptr;
  // Sends the GET that stores the body in the file (the download thread's, in the program).
  std::function<QCoro::Task<HttpResponse>(HttpRequest)> fetchFile;
  HttpHeaders headers;
  CancelToken cancelToken;
  QString path;
  // Asks for the length first, waiting while a transcoding server has none ready yet.
  bool probe = true;
  std::chrono::milliseconds probeWait{1000};
  // The task the transfer fills in: its address after a redirect, its length and its progress.
  std::shared_ptr<DownloadTask> task;
  // After every waiting probe and every progress report.
  std::function<void()> onTaskChanged;
};

// Probes the task's address (HEAD, up to kMaxProbes times) until the server gives the length or
// the address is untranscoded and gives none, follows a redirect that leads elsewhere (the
// headers, the server's credentials, go along only within the server's origin), then fetches
// the address into the file through "<path>.part". True when the whole file is at the
// path: only a 200 answer of exactly the announced length counts; any other answer (a 206 or
// another 2xx included), a transfer error or a cancel leaves no file and gives false, logged as
// "下载歌曲失败：". Never throws.
QCoro::Task<bool> downloadTaskFile(DownloadTransfer transfer);

}  // namespace lirafon
