#include "servers/http_exchange.h"

#include <QNetworkReply>

#include <qcoro/qcorosignal.h>

#include <nlohmann/json.hpp>

#include <string_view>

#include "core/json_decode.h"
#include "servers/credential_mask.h"
#include "servers/part_file.h"
#include "servers/redirect_policy.h"
#include "servers/reply_watch.h"
#include "servers/request_error.h"

namespace lirafon {

namespace {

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
  if (const auto* json = std::get_if<JsonBody>(&body)) {
    const bool asForm = headers.value(kContentType).value_or(QString()).contains(kFormType);
    if (asForm && json->value().is_object()) {
      return formEncoded(formFieldsOf(json->value()));
    }
    setDefaultType(headers, QStringLiteral("application/json; charset=utf-8"));
    return QByteArray::fromStdString(json->value().dump());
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
    // Qt joins the values of a repeated set-cookie with line breaks; each is a header of its own.
    for (const QByteArray& line : value.split('\n')) {
      headers.add(QString::fromLatin1(name), QString::fromUtf8(line));
    }
  }
  return headers;
}

QNetworkRequest networkRequestOf(const Hop& hop) {
  QNetworkRequest request(hop.url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  for (const auto& [name, value] : hop.headers.entries()) {
    request.setRawHeader(name.toLatin1(), value.toUtf8());
  }
  return request;
}

HttpResponse responseOf(const QNetworkReply& reply, QByteArray body) {
  HttpResponse response;
  response.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  response.reasonPhrase = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  response.headers = headersOf(reply);
  response.url = reply.url();
  response.body = std::move(body);
  return response;
}

void decode(HttpResponse& response, const HttpRequest& request) {
  if (request.responseType != ResponseType::json) {
    return;
  }
  const QString type = response.headers.value(kContentType).value_or(QString());
  if (!type.contains(QLatin1String("json"), Qt::CaseInsensitive) || response.body.isEmpty()) {
    return;
  }
  try {
    response.json = decodeJson(std::string_view(response.body.constData(), static_cast<size_t>(response.body.size())));
  } catch (const DocumentDecodeError& error) {
    throw RequestError(RequestErrorKind::badResponse, request,
                       QStringLiteral("The answer is not valid JSON: ") + QString::fromUtf8(error.what()),
                       std::move(response));
  }
  response.isJson = true;
}

// RFC 6761 reserves the top-level name "invalid": no name under it ever resolves, and a resolver
// is to say so at once instead of asking the network.
bool isUnderInvalidName(const QUrl& url) {
  const QString host = url.host().toLower();
  return host == QLatin1String("invalid") || host.endsWith(QLatin1String(".invalid")) ||
         host.endsWith(QLatin1String(".invalid."));
}

RequestError unresolvable(const HttpRequest& request, const QUrl& url) {
  return RequestError(RequestErrorKind::connectionError, request,
                      QStringLiteral("Host %1 not found").arg(url.host()));
}

RequestError abandoned(const HttpRequest& request) {
  return RequestError(RequestErrorKind::cancel, request,
                      QStringLiteral("The request was abandoned: its HTTP client is gone"));
}

// The written file takes its name once the request's own check finds nothing wrong with it.
void keepSavedFile(PartFile& file, const HttpRequest& request, HttpResponse& response) {
  if (!file.finish()) {
    throw RequestError(RequestErrorKind::unknown, request, file.writeFailureText());
  }
  if (request.checkSavedFile) {
    if (std::optional<QString> refusal = request.checkSavedFile(response, file.partPath())) {
      throw RequestError(RequestErrorKind::badResponse, request, std::move(*refusal), response);
    }
  }
  if (!file.commit()) {
    throw RequestError(RequestErrorKind::unknown, request, file.writeFailureText());
  }
  response.savedFile = file.path();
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

QCoro::Task<HopResult> performHop(QPointer<QNetworkAccessManager> network, Hop hop, HttpRequest request,
                                  ExchangeTimeouts timeouts, PartFile* download) {
  if (!network) {
    throw abandoned(request);
  }
  if (isUnderInvalidName(hop.url)) {
    throw unresolvable(request, hop.url);
  }
  ReplyWatch watch(sendHop(*network, hop), request, timeouts, download);
  watch.start();
  if (!watch.hasEnded()) {
    co_await qCoro(&watch, &ReplyWatch::ended);
  }
  const QNetworkReply* reply = watch.reply();
  if (reply == nullptr) {
    throw abandoned(request);
  }
  QByteArray body = watch.finish();
  if (watch.failure) {
    throw RequestError(watch.failure->kind, request, watch.failure->message);
  }
  HttpResponse response = responseOf(*reply, std::move(body));
  const int status = response.status;
  if (status == 0) {
    throw RequestError(kindOf(reply->error()), request, maskedErrorText(*reply));
  }
  const bool redirect = isRedirect(status) && response.headers.contains(QStringLiteral("location"));
  if (!redirect && status / 100 != 2) {
    QString message = QStringLiteral("The request returned an invalid status code of %1 (%2)")
                          .arg(status)
                          .arg(response.reasonPhrase);
    throw RequestError(RequestErrorKind::badResponse, request, std::move(message), std::move(response));
  }
  co_return HopResult{std::move(response), redirect};
}

}  // namespace

QCoro::Task<HttpResponse> performExchange(QPointer<QNetworkAccessManager> network, HttpRequest request,
                                          ExchangeTimeouts timeouts) {
  if (request.cancelToken && request.cancelToken->isCancelled()) {
    throw RequestError(RequestErrorKind::cancel, request, interruptionText(RequestErrorKind::cancel, timeouts));
  }
  std::optional<PartFile> download;
  if (request.saveToFreeFile) {
    download.emplace(request.saveToFreeFile);
  } else if (!request.saveToFile.isEmpty()) {
    download.emplace(request.saveToFile);
  }
  if (download && !download->open()) {
    throw RequestError(RequestErrorKind::unknown, request, download->writeFailureText());
  }
  Hop hop{request.method.toUpper(), request.fullUrl(), request.headers, {}};
  hop.body = encodedBody(request.body, hop.headers);
  for (int redirects = 0;; ++redirects) {
    auto sending = performHop(network, hop, request, timeouts, download ? &*download : nullptr);
    HopResult result = co_await sending;
    if (!result.redirect) {
      decode(result.response, request);
      if (download) {
        keepSavedFile(*download, request, result.response);
      }
      co_return std::move(result.response);
    }
    if (redirects == kMaxRedirects) {
      throw RequestError(RequestErrorKind::badResponse, request, QStringLiteral("Too many redirects"),
                         std::move(result.response));
    }
    const QUrl target =
        hop.url.resolved(QUrl(result.response.headers.value(QStringLiteral("location")).value()));
    if (const auto refusal = redirectRefusal(hop.url, target)) {
      throw RequestError(RequestErrorKind::badResponse, request,
                         QStringLiteral("The redirect to %1 was refused: %2").arg(maskedUri(target), *refusal),
                         std::move(result.response));
    }
    hop = redirected(hop, target, result.response.status, request.extras.authHeaderNames);
  }
}

}  // namespace lirafon
