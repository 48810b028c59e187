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

QCoro::Task<StepOutcome> RequestLogInterceptor::onResponse(HttpResponse& response) {
  const auto address = lyricUrl_ ? lyricUrl_() : std::nullopt;
  if (address && !address->trimmed().isEmpty() &&
      response.request.fullUrl().toString().startsWith(*address)) {
    keepLastRequestInfo(LastRequestInfo::fromResponse(response));
  }
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> RequestLogInterceptor::onError(RequestError& error) {
  const auto address = lyricUrl_ ? lyricUrl_() : std::nullopt;
  if (address && error.request.fullUrl().toString().startsWith(*address)) {
    keepLastRequestInfo(LastRequestInfo::fromError(error));
  }
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> ConsoleErrorLogInterceptor::onError(RequestError& error) {
  qDebug().noquote() << QStringLiteral("Request failed: %1 %2\n%3")
                            .arg(error.request.method.toUpper(), maskedUri(error.request.fullUrl()),
                                 error.toString());
  co_return StepOutcome::next();
}

}  // namespace lirafon
