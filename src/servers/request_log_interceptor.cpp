/*
 * Each hook does its logging or record keeping and then passes the call on with
 * StepOutcome::next(). The lyric address is asked for when an answer or an error arrives, not when
 * the request leaves, so a setting changed in between counts. Failures are printed by a separate
 * interceptor that needs no state.
 */
#include "servers/request_log_interceptor.h"

#include <QDebug>

#include "core/logger.h"
#include "core/text_format.h"
#include "servers/credential_mask.h"
#include "servers/last_request_info.h"

namespace lirafon {

namespace {

// A blank address is no address: it would begin every request's address, and covers, quotes
// and the update check would show as the last lyric request.
bool isLyricRequest(const HttpRequest& request, const std::optional<QString>& lyricUrl) {
  // This is a prefix test, so a lyric address ending in /lyrics also covers a request for
  // /lyrics?title=x.
  return lyricUrl && !isNullOrBlank(*lyricUrl) && request.fullUrl().toString().startsWith(*lyricUrl);
}

}  // namespace

RequestLogInterceptor::RequestLogInterceptor(std::function<std::optional<QString>()> lyricUrl)
    : lyricUrl_(std::move(lyricUrl)) {}

QCoro::Task<StepOutcome> RequestLogInterceptor::onRequest(HttpRequest& request) {
  if (request.method.compare(QLatin1String("HEAD"), Qt::CaseInsensitive) != 0) {
    logDebug(request.method.toUpper() + QLatin1Char(':') + maskedUri(request.fullUrl()));
  }
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> RequestLogInterceptor::onResponse(const HttpRequest& request, HttpResponse& response) {
  // An empty std::function throws when called, so a missing source is read as no address.
  if (isLyricRequest(request, lyricUrl_ ? lyricUrl_() : std::nullopt)) {
    keepLastRequestInfo(LastRequestInfo::fromResponse(request, response));
  }
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> RequestLogInterceptor::onError(const HttpRequest& request, RequestError& error) {
  if (isLyricRequest(request, lyricUrl_ ? lyricUrl_() : std::nullopt)) {
    keepLastRequestInfo(LastRequestInfo::fromError(error));
  }
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> ConsoleErrorLogInterceptor::onError(const HttpRequest&, RequestError& error) {
  // The three-argument arg() fills the places in one pass; chained calls would take a %2F in the
  // address for the marker %2. noquote() keeps the line break from being escaped.
  qDebug().noquote() << QStringLiteral("Request failed: %1 %2\n%3")
                            .arg(error.request.method, error.request.uri, error.toString());
  co_return StepOutcome::next();
}

}  // namespace lirafon
