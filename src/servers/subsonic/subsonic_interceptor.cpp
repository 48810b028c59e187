#include "servers/subsonic/subsonic_interceptor.h"

#include "servers/subsonic/subsonic_envelope.h"

namespace lirafon {

namespace {

MSErrorInfo errorInfoOf(const SubsonicAnswerError& refusal) {
  // The API version travels with the error: a server older than token authentication refuses
  // the token form with codes other than 41, and the ping needs to tell that apart.
  return MSErrorInfo(refusal.error->type, refusal.error->code,
                     refusal.apiVersion.isEmpty() ? QVariant() : QVariant(refusal.apiVersion));
}

}  // namespace

QCoro::Task<StepOutcome> SubsonicInterceptor::handleResponse(const HttpRequest& request, HttpResponse& response) {
  try {
    response.data = readSubsonicAnswer(response.headers.value(QStringLiteral("content-type")).value_or(QString()),
                                       response.body);
  } catch (const SubsonicAnswerError& refusal) {
    std::optional<MSErrorInfo> info;
    if (refusal.error) {
      info = errorInfoOf(refusal);
    }
    co_return StepOutcome::reject(
        RequestError(RequestErrorKind::unknown, request, refusal.message, std::move(response), info));
  } catch (const XmlFormatError& malformed) {
    co_return StepOutcome::reject(RequestError(RequestErrorKind::unknown, request,
                                               QString::fromUtf8(malformed.what()), std::move(response)));
  }
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> SubsonicInterceptor::handleError(const HttpRequest&, RequestError& error) {
  if (!error.response) {
    co_return StepOutcome::next();
  }
  if (error.response->status == 404) {
    co_return StepOutcome::reject(RequestError(error.kind, error.request, QStringLiteral("Not found"),
                                               error.response, MSErrorInfo(MSExceptionType::notFound)));
  }
  // Proxies and web servers end their error pages with a line break; the page is still one.
  const std::optional<QString> page = htmlErrorMessage(error.response->text().trimmed());
  if (page) {
    co_return StepOutcome::reject(RequestError(error.kind, error.request, *page, error.response,
                                               MSErrorInfo(MSExceptionType::unknown)));
  }
  co_return StepOutcome::next();
}

}  // namespace lirafon
