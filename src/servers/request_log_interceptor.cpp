#include "servers/request_log_interceptor.h"

#include <QDebug>

#include "core/logger.h"
#include "servers/credential_mask.h"
#include "servers/last_request_info.h"

namespace lirafon {

RequestLogInterceptor::RequestLogInterceptor(std::function<std::optional<QString>()> lyricUrl)
    : lyricUrl_(std::move(lyricUrl)) {}

QCoro::Task<StepOutcome> RequestLogInterceptor::onRequest(HttpRequest& request) {
  if (request.method.compare(QLatin1String("HEAD"), Qt::CaseInsensitive) != 0) {
    logDebug(request.method.toUpper() + QLatin1Char(':') + maskedUri(request.fullUrl()));
  }
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> RequestLogInterceptor::onResponse(const HttpRequest& request, HttpResponse& response) {
  const auto address = lyricUrl_ ? lyricUrl_() : std::nullopt;
  if (address && !address->trimmed().isEmpty() && request.fullUrl().toString().startsWith(*address)) {
    keepLastRequestInfo(LastRequestInfo::fromResponse(request, response));
  }
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> RequestLogInterceptor::onError(const HttpRequest& request, RequestError& error) {
  const auto address = lyricUrl_ ? lyricUrl_() : std::nullopt;
  if (address && request.fullUrl().toString().startsWith(*address)) {
    keepLastRequestInfo(LastRequestInfo::fromError(error));
  }
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> ConsoleErrorLogInterceptor::onError(const HttpRequest&, RequestError& error) {
  qDebug().noquote() << QStringLiteral("Request failed: %1 %2\n%3")
                            .arg(error.request.method, error.request.uri, error.toString());
  co_return StepOutcome::next();
}

}  // namespace lirafon
