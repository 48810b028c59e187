#pragma once

#include <QNetworkAccessManager>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "servers/http_request.h"
#include "servers/http_response.h"
#include "servers/interceptor.h"
#include "servers/request_error.h"

namespace lirafon {

// The stall timeout of the program's clients: an answer that sends nothing for this long ends
// the request, so a host that accepts and never answers cannot hang its caller.
inline constexpr std::chrono::seconds kAnswerStallTimeout{30};

// The program's HTTP client over QNetworkAccessManager. Every request carries its full URL.
// A call runs the interceptor chain (see Interceptor), so its answer is what the chain made of
// it; a failure is thrown as RequestError. Statuses outside 200-299 fail the request.
//
// Timeouts: the connect timeout ends a request that has not reached the server (connection
// made and request written) within that time; the transfer timeout ends one whose answer
// stalls (no bytes) for longer. Neither is set on a new client.
//
// The client owns its requests under way: when it goes away it aborts them, and their callers
// get a cancel error. A client made on the application's thread has its network's worker
// thread stopped when the application object ends, also when the client itself outlives it.
class HttpClient : public QObject {
  Q_OBJECT

 public:
  explicit HttpClient(QObject* parent = nullptr);
  ~HttpClient() override;

  void setConnectTimeout(std::optional<std::chrono::milliseconds> timeout);
  std::optional<std::chrono::milliseconds> connectTimeout() const { return connectTimeout_; }
  void setTransferTimeout(std::optional<std::chrono::milliseconds> timeout);
  std::optional<std::chrono::milliseconds> transferTimeout() const { return transferTimeout_; }

  void addInterceptor(std::shared_ptr<Interceptor> interceptor);
  const std::vector<std::shared_ptr<Interceptor>>& interceptors() const { return interceptors_; }

  // The request as given, through the chain.
  QCoro::Task<HttpResponse> send(HttpRequest request);
  QCoro::Task<HttpResponse> get(HttpRequest request);
  QCoro::Task<HttpResponse> post(HttpRequest request);
  QCoro::Task<HttpResponse> put(HttpRequest request);
  QCoro::Task<HttpResponse> deleteResource(HttpRequest request);
  QCoro::Task<HttpResponse> head(HttpRequest request);
  // GET into a file, through "<filePath>.part" that replaces the file only once the whole
  // answer is in: a failure or a cancel leaves the file as it was (or absent). A link at
  // either path is replaced, never written through.
  QCoro::Task<HttpResponse> download(QUrl url, QString filePath,
                                     std::optional<CancelToken> cancelToken = std::nullopt,
                                     HttpHeaders headers = {});

  // One exchange with the server, past every interceptor.
  QCoro::Task<HttpResponse> exchange(HttpRequest request);

  QNetworkAccessManager& network() { return network_; }

  // The sequence number the next call will get.
  static quint64 nextSequence();

 private:
  QCoro::Task<HttpResponse> withMethod(HttpRequest request, const char* method);
  using Chain = std::vector<std::shared_ptr<Interceptor>>;
  // Static: they run on after an await, when the client may be gone.
  static QCoro::Task<HttpResponse> answerSteps(Chain chain, HttpRequest request, HttpResponse response);
  static QCoro::Task<HttpResponse> errorSteps(Chain chain, HttpRequest request, RequestError error);

  QNetworkAccessManager network_;
  std::vector<std::shared_ptr<Interceptor>> interceptors_;
  std::optional<std::chrono::milliseconds> connectTimeout_;
  std::optional<std::chrono::milliseconds> transferTimeout_;
};

}  // namespace lirafon
