#include "servers/http_exchange.h"

#include <QFile>
#include <QNetworkReply>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <memory>

#include "servers/credential_mask.h"
#include "servers/request_error.h"

namespace lirafon {

namespace {

constexpr int kMaxRedirects = 10;
const QString kContentType = QStringLiteral("content-type");
const QString kFormType = QStringLiteral("application/x-www-form-urlencoded");

QByteArray formEncoded(const FormFields& fields) {
  QByteArray encoded;
  for (const auto& [name, value] : fields) {
    if (!encoded.isEmpty()) {
      encoded += '&';
    }
    encoded += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
  }
  return encoded;
}

QString formValue(const nlohmann::ordered_json& value) {
  if (value.is_string()) {
    return QString::fromStdString(value.get<std::string>());
  }
  if (value.is_null()) {
    return {};
  }
  return QString::fromStdString(value.dump());
}

FormFields formFieldsOf(const nlohmann::ordered_json& object) {
  FormFields fields;
  for (const auto& [name, value] : object.items()) {
    fields.append({QString::fromStdString(name), formValue(value)});
  }
  return fields;
}

void setDefaultType(HttpHeaders& headers, const QString& type) {
  if (!headers.contains(kContentType)) {
    headers.set(kContentType, type);
  }
}

QByteArray encodedBody(const HttpBody& body, HttpHeaders& headers) {
  if (const auto* json = std::get_if<nlohmann::ordered_json>(&body)) {
    const bool asForm = headers.value(kContentType).value_or(QString()).contains(kFormType);
    if (asForm && json->is_object()) {
      return formEncoded(formFieldsOf(*json));
    }
    setDefaultType(headers, QStringLiteral("application/json; charset=utf-8"));
    return QByteArray::fromStdString(json->dump());
  }
  if (const auto* fields = std::get_if<FormFields>(&body)) {
    setDefaultType(headers, kFormType);
    return formEncoded(*fields);
  }
  if (const auto* text = std::get_if<QString>(&body)) {
    setDefaultType(headers, QStringLiteral("text/plain; charset=utf-8"));
    return text->toUtf8();
  }
  if (const auto* bytes = std::get_if<QByteArray>(&body)) {
    return *bytes;
  }
  return {};
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
  return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
         a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
             b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

RequestErrorKind kindOf(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::OperationCanceledError:
      return RequestErrorKind::cancel;
    case QNetworkReply::TimeoutError:
      return RequestErrorKind::connectionTimeout;
    case QNetworkReply::SslHandshakeFailedError:
      return RequestErrorKind::badCertificate;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
      return RequestErrorKind::connectionError;
    default:
      return RequestErrorKind::unknown;
  }
}

// Qt's error texts quote the full address, query included.
QString maskedErrorText(const QNetworkReply& reply) {
  QString text = reply.errorString();
  const QUrl url = reply.url();
  for (const auto& form : {url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString()}) {
    text.replace(form, maskedUri(url));
  }
  return text;
}

HttpHeaders headersOf(const QNetworkReply& reply) {
  HttpHeaders headers;
  for (const auto& [name, value] : reply.rawHeaderPairs()) {
    headers.add(QString::fromLatin1(name), QString::fromUtf8(value));
  }
  return headers;
}

QString milliseconds(std::chrono::milliseconds duration) {
  return QString::number(duration.count());
}

// Watches one reply: the connect and transfer timers, the cancel token, and the body for a
// download. Whatever ends the reply early is kept in `failure`.
class ReplyWatch {
 public:
  ReplyWatch(QNetworkReply* reply, const HttpRequest& request, ExchangeTimeouts timeouts)
      : reply_(reply), request_(request), timeouts_(timeouts) {}

  void start() {
    if (timeouts_.connect) {
      arm(connectTimer_, *timeouts_.connect, RequestErrorKind::connectionTimeout);
      const auto reached = [this] { reachedServer(); };
      QObject::connect(reply_, &QNetworkReply::requestSent, reply_, reached);
      QObject::connect(reply_, &QNetworkReply::metaDataChanged, reply_, reached);
      QObject::connect(reply_, &QNetworkReply::uploadProgress, reply_,
                       [this](qint64 sent, qint64) { if (sent > 0) reachedServer(); });
    } else {
      startTransferTimer();
    }
    QObject::connect(reply_, &QNetworkReply::readyRead, reply_, [this] { onReadyRead(); });
    QObject::connect(reply_, &QNetworkReply::downloadProgress, reply_,
                     [this](qint64 received, qint64 total) {
                       touch();
                       if (request_.onReceiveProgress) request_.onReceiveProgress(received, total);
                     });
    if (request_.cancelToken) {
      QObject::connect(request_.cancelToken->signal(), &CancelSignal::triggered, reply_,
                       [this] { fail(RequestErrorKind::cancel); });
    }
  }

  bool openFile() {
    if (request_.saveToFile.isEmpty()) {
      return true;
    }
    file_ = std::make_unique<QFile>(request_.saveToFile);
    return file_->open(QIODevice::WriteOnly | QIODevice::Truncate);
  }

  void finish() {
    connectTimer_.stop();
    transferTimer_.stop();
    if (!reply_->isOpen()) {
      return;
    }
    if (!file_) {
      body_ = reply_->readAll();
      return;
    }
    file_->write(reply_->readAll());
    file_->close();
  }

  void discardFile() {
    if (file_) {
      file_->remove();
    }
  }

  std::optional<RequestErrorKind> failure;
  QByteArray body_;

 private:
  void arm(QTimer& timer, std::chrono::milliseconds timeout, RequestErrorKind kind) {
    timer.setSingleShot(true);
    timer.setInterval(timeout);
    QObject::connect(&timer, &QTimer::timeout, reply_, [this, kind] { fail(kind); });
    timer.start();
  }

  void reachedServer() {
    if (!connectTimer_.isActive()) {
      return;
    }
    connectTimer_.stop();
    startTransferTimer();
  }

  void startTransferTimer() {
    if (timeouts_.transfer) {
      arm(transferTimer_, *timeouts_.transfer, RequestErrorKind::receiveTimeout);
    }
  }

  // Any sign of life restarts the stall timer.
  void touch() {
    if (transferTimer_.isActive()) {
      transferTimer_.start();
    }
  }

  void onReadyRead() {
    reachedServer();
    touch();
    if (file_ && reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() / 100 == 2) {
      file_->write(reply_->readAll());
    }
  }

  void fail(RequestErrorKind kind) {
    if (failure || reply_->isFinished()) {
      return;
    }
    failure = kind;
    reply_->abort();
  }

  QNetworkReply* reply_;
  const HttpRequest& request_;
  ExchangeTimeouts timeouts_;
  QTimer connectTimer_;
  QTimer transferTimer_;
  std::unique_ptr<QFile> file_;
};

QString failureText(RequestErrorKind kind, ExchangeTimeouts timeouts) {
  switch (kind) {
    case RequestErrorKind::connectionTimeout:
      return QStringLiteral("The connection took longer than %1 ms and was aborted")
          .arg(milliseconds(timeouts.connect.value_or(std::chrono::milliseconds(0))));
    case RequestErrorKind::receiveTimeout:
      return QStringLiteral("The answer stalled for longer than %1 ms and was aborted")
          .arg(milliseconds(timeouts.transfer.value_or(std::chrono::milliseconds(0))));
    case RequestErrorKind::cancel:
      return QStringLiteral("The request was cancelled");
    default:
      return QStringLiteral("The request failed");
  }
}

struct Hop {
  QString method;
  QUrl url;
  HttpHeaders headers;
  QByteArray body;
};

QNetworkRequest networkRequestOf(const Hop& hop) {
  QNetworkRequest request(hop.url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  for (const auto& [name, value] : hop.headers.entries()) {
    request.setRawHeader(name.toLatin1(), value.toUtf8());
  }
  return request;
}

HttpResponse responseOf(const QNetworkReply& reply, const HttpRequest& request, QByteArray body) {
  HttpResponse response;
  response.request = request;
  response.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  response.reasonPhrase = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  response.headers = headersOf(reply);
  response.url = reply.url();
  response.body = std::move(body);
  return response;
}

bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The next hop of a redirect: the method becomes GET where browsers do so; credential
// headers stay behind when the target is another origin.
Hop redirected(const Hop& from, const QUrl& target, int status, const HttpRequest& request) {
  Hop next{from.method, target, from.headers, from.body};
  if (status == 303 || ((status == 301 || status == 302) && from.method == QLatin1String("POST"))) {
    next.method = from.method == QLatin1String("HEAD") ? from.method : QStringLiteral("GET");
    next.body.clear();
    next.headers.remove(kContentType);
  }
  if (!sameOrigin(from.url, target)) {
    for (const auto& name : next.headers.names()) {
      if (isCredentialHeader(name) ||
          request.extras.authHeaderNames.contains(name, Qt::CaseInsensitive)) {
        next.headers.remove(name);
      }
    }
  }
  return next;
}

void decode(HttpResponse& response) {
  if (response.request.responseType != ResponseType::json) {
    return;
  }
  const QString type = response.headers.value(kContentType).value_or(QString());
  if (!type.contains(QLatin1String("json"), Qt::CaseInsensitive) || response.body.isEmpty()) {
    return;
  }
  response.json = nlohmann::ordered_json::parse(response.body.begin(), response.body.end(),
                                                nullptr, false);
  if (response.json.is_discarded()) {
    response.json = nullptr;
    throw RequestError(RequestErrorKind::badResponse, response.request,
                       QStringLiteral("The answer is not valid JSON"), response);
  }
  response.isJson = true;
}

struct HopResult {
  HttpResponse response;
  bool redirect = false;
};

QNetworkReply* sendHop(QNetworkAccessManager& network, const Hop& hop) {
  const QNetworkRequest request = networkRequestOf(hop);
  if (hop.method == QLatin1String("HEAD")) {
    return network.head(request);
  }
  if (hop.method == QLatin1String("GET") && hop.body.isEmpty()) {
    return network.get(request);
  }
  if (hop.body.isEmpty()) {
    if (hop.method == QLatin1String("POST") || hop.method == QLatin1String("PUT")) {
      QNetworkRequest withLength = request;
      withLength.setHeader(QNetworkRequest::ContentLengthHeader, 0);
      return network.sendCustomRequest(withLength, hop.method.toLatin1());
    }
    // Without a body to upload the reply signals requestSent as a GET does; an empty POST
    // through post() never does, which would trip the connect timeout.
    return network.sendCustomRequest(request, hop.method.toLatin1());
  }
  if (hop.method == QLatin1String("POST")) {
    return network.post(request, hop.body);
  }
  if (hop.method == QLatin1String("PUT")) {
    return network.put(request, hop.body);
  }
  if (hop.method == QLatin1String("DELETE") && hop.body.isEmpty()) {
    return network.deleteResource(request);
  }
  return network.sendCustomRequest(request, hop.method.toLatin1(), hop.body);
}

QCoro::Task<HopResult> performHop(QNetworkAccessManager& network, const Hop& hop,
                                  const HttpRequest& request, ExchangeTimeouts timeouts) {
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
      sendHop(network, hop),
      [](QNetworkReply* r) { r->deleteLater(); });
  ReplyWatch watch(reply.get(), request, timeouts);
  if (!watch.openFile()) {
    reply->abort();
    throw RequestError(RequestErrorKind::unknown, request,
                       QStringLiteral("Cannot write the file ") + request.saveToFile);
  }
  watch.start();
  if (!reply->isFinished()) {
    co_await qCoro(reply.get(), &QNetworkReply::finished);
  }
  watch.finish();
  HopResult result{responseOf(*reply, request, std::move(watch.body_))};
  if (watch.failure) {
    watch.discardFile();
    throw RequestError(*watch.failure, request, failureText(*watch.failure, timeouts));
  }
  const int status = result.response.status;
  if (status == 0) {
    watch.discardFile();
    throw RequestError(kindOf(reply->error()), request, maskedErrorText(*reply));
  }
  result.redirect = isRedirect(status) && result.response.headers.contains(QStringLiteral("location"));
  if (!result.redirect && status / 100 != 2) {
    watch.discardFile();
    throw RequestError(RequestErrorKind::badResponse, request,
                       QStringLiteral("The request returned an invalid status code of %1 (%2)")
                           .arg(status)
                           .arg(result.response.reasonPhrase),
                       result.response);
  }
  co_return result;
}

}  // namespace

QCoro::Task<HttpResponse> performExchange(QNetworkAccessManager& network, HttpRequest request,
                                          ExchangeTimeouts timeouts) {
  if (request.cancelToken && request.cancelToken->isCancelled()) {
    throw RequestError(RequestErrorKind::cancel, request, failureText(RequestErrorKind::cancel, timeouts));
  }
  Hop hop{request.method.toUpper(), request.fullUrl(), request.headers, {}};
  hop.body = encodedBody(request.body, hop.headers);
  for (int redirects = 0;; ++redirects) {
    HopResult result = co_await performHop(network, hop, request, timeouts);
    if (!result.redirect || redirects == kMaxRedirects) {
      if (result.redirect) {
        throw RequestError(RequestErrorKind::badResponse, request,
                           QStringLiteral("Too many redirects"), result.response);
      }
      decode(result.response);
      co_return std::move(result.response);
    }
    const QUrl target =
        hop.url.resolved(QUrl(result.response.headers.value(QStringLiteral("location")).value()));
    hop = redirected(hop, target, result.response.status, request);
  }
}

}  // namespace lirafon
