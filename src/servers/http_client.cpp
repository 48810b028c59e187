#include "servers/http_client.h"

#include <QCoreApplication>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>

#include <utility>

#include "servers/http_exchange.h"

namespace lirafon {

namespace {

// Requests carry the cookies their service means to send. Qt's own jar would keep the cookies
// of every answer and put them in place of a request's own "cookie" header.
class NoCookieJar : public QNetworkCookieJar {
 public:
  using QNetworkCookieJar::QNetworkCookieJar;

  QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
  bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// The networks of the clients on the application's thread. A network runs its connections on
// a worker thread of its own, which a client that lives as long as the process never ends: it
// would go on dispatching while the process's end tears Qt down beneath it, and crash there.
// The application object's end stops those threads first.
QList<QPointer<QNetworkAccessManager>>& applicationThreadNetworks() {
  static QList<QPointer<QNetworkAccessManager>> networks;
  return networks;
}

void endNetworkThreads() {
  for (const QPointer<QNetworkAccessManager>& network : std::exchange(applicationThreadNetworks(), {})) {
    if (network) {
      network->clearConnectionCache();
    }
  }
}

void endWithTheApplication(QNetworkAccessManager& network) {
  const QCoreApplication* application = QCoreApplication::instance();
  if (!application || network.thread() != application->thread()) {
    return;
  }
  QList<QPointer<QNetworkAccessManager>>& networks = applicationThreadNetworks();
  if (networks.isEmpty()) {
    qAddPostRoutine(endNetworkThreads);
  }
  networks.removeAll(nullptr);
  networks.append(&network);
}

}  // namespace

HttpClient::HttpClient(QObject* parent) : QObject(parent) {
  // Redirects are followed by the exchange itself, which decides what a hop may carry.
  network_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  network_.setCookieJar(new NoCookieJar(&network_));
  endWithTheApplication(network_);
}

HttpClient::~HttpClient() {
  // Each request's exchange learns of the abort and ends its call with a cancel error.
  for (QNetworkReply* reply : network_.findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly)) {
    reply->abort();
  }
}

void HttpClient::setConnectTimeout(std::optional<std::chrono::milliseconds> timeout) {
  connectTimeout_ = timeout;
}

void HttpClient::setTransferTimeout(std::optional<std::chrono::milliseconds> timeout) {
  transferTimeout_ = timeout;
}

void HttpClient::addInterceptor(std::shared_ptr<Interceptor> interceptor) {
  interceptors_.push_back(std::move(interceptor));
}

QCoro::Task<HttpResponse> HttpClient::exchange(HttpRequest request) {
  const ExchangeTimeouts timeouts{request.connectTimeout ? request.connectTimeout : connectTimeout_,
                                  request.transferTimeout ? request.transferTimeout
                                                          : transferTimeout_};
  auto exchange = performExchange(&network_, std::move(request), timeouts);
  co_return co_await exchange;
}

namespace {

quint64 sequenceCounter = 0;

}  // namespace

quint64 HttpClient::nextSequence() {
  return sequenceCounter + 1;
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) {
  if (request.sequence == 0) {
    request.sequence = ++sequenceCounter;
  }
  // A copy, so that an interceptor added meanwhile does not disturb a call under way.
  const auto chain = interceptors_;
  for (const auto& interceptor : chain) {
    StepOutcome outcome = co_await interceptor->onRequest(request);
    if (outcome.isResolved()) {
      co_return std::move(outcome.response());
    }
    if (outcome.isRejected()) {
      throw std::move(outcome.error());
    }
  }
  std::optional<HttpResponse> response;
  std::optional<RequestError> failure;
  try {
    auto sent = exchange(request);
    response = co_await sent;
  } catch (RequestError& error) {
    failure = std::move(error);
  }
  if (failure) {
    auto steps = errorSteps(chain, std::move(request), std::move(*failure));
    co_return co_await steps;
  }
  auto steps = answerSteps(chain, std::move(request), std::move(*response));
  co_return co_await steps;
}

QCoro::Task<HttpResponse> HttpClient::answerSteps(Chain chain, HttpRequest request, HttpResponse response) {
  for (const auto& interceptor : chain) {
    StepOutcome outcome = co_await interceptor->onResponse(request, response);
    if (outcome.isResolved()) {
      co_return std::move(outcome.response());
    }
    if (outcome.isRejected()) {
      throw std::move(outcome.error());
    }
  }
  co_return std::move(response);
}

QCoro::Task<HttpResponse> HttpClient::errorSteps(Chain chain, HttpRequest request, RequestError error) {
  for (const auto& interceptor : chain) {
    StepOutcome outcome = co_await interceptor->onError(request, error);
    if (outcome.isResolved()) {
      co_return std::move(outcome.response());
    }
    if (outcome.isRejected()) {
      throw std::move(outcome.error());
    }
  }
  throw std::move(error);
}

QCoro::Task<HttpResponse> HttpClient::withMethod(HttpRequest request, const char* method) {
  request.method = QString::fromLatin1(method);
  co_return co_await send(std::move(request));
}

QCoro::Task<HttpResponse> HttpClient::get(HttpRequest request) {
  return withMethod(std::move(request), "GET");
}

QCoro::Task<HttpResponse> HttpClient::post(HttpRequest request) {
  return withMethod(std::move(request), "POST");
}

QCoro::Task<HttpResponse> HttpClient::put(HttpRequest request) {
  return withMethod(std::move(request), "PUT");
}

QCoro::Task<HttpResponse> HttpClient::deleteResource(HttpRequest request) {
  return withMethod(std::move(request), "DELETE");
}

QCoro::Task<HttpResponse> HttpClient::head(HttpRequest request) {
  return withMethod(std::move(request), "HEAD");
}

QCoro::Task<HttpResponse> HttpClient::download(QUrl url, QString filePath,
                                               std::optional<CancelToken> cancelToken,
                                               HttpHeaders headers) {
  HttpRequest request;
  request.url = std::move(url);
  request.headers = std::move(headers);
  request.responseType = ResponseType::bytes;
  request.saveToFile = std::move(filePath);
  request.cancelToken = std::move(cancelToken);
  return get(std::move(request));
}

}  // namespace lirafon
