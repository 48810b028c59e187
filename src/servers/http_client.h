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

// The program's HTTP client over QNetworkAccessManager. Every request carries its full URL.
// A call runs the interceptor chain (see Interceptor), so its answer is what the chain made of
// it; a failure is thrown as RequestError. Statuses outside 200-299 fail the request.
//
// Timeouts: the connect timeout ends a request that has not reached the server (connection
// made and request written) within that time; the transfer timeout ends one whose answer
// stalls (no bytes) for longer. Neither is set on a new client.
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
  // GET into a file; a failure or a cancel leaves no file behind.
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
  QCoro::Task<HttpResponse> answerSteps(const Chain& chain, HttpResponse response);
  QCoro::Task<HttpResponse> errorSteps(const Chain& chain, RequestError error);

  QNetworkAccessManager network_;
  std::vector<std::shared_ptr<Interceptor>> interceptors_;
  std::optional<std::chrono::milliseconds> connectTimeout_;
  std::optional<std::chrono::milliseconds> transferTimeout_;
};

}  // namespace lirafon
