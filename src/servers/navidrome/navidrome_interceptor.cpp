#include "servers/navidrome/navidrome_interceptor.h"

#include <QDebug>

#include "core/json_decode.h"
#include "servers/credential_mask.h"
#include "servers/http_response.h"

namespace lirafon {

namespace {

// The "error" member of an error answer's JSON object; none when the body is no such object.
std::optional<QString> serverErrorOf(const HttpResponse& response) {
  nlohmann::ordered_json body;
  try {
    body = decodeJson(std::string_view(response.body.constData(), static_cast<size_t>(response.body.size())));
  } catch (const DocumentDecodeError&) {
    return std::nullopt;
  }
  if (!body.is_object()) {
    return std::nullopt;
  }
  const auto error = body.find("error");
  if (error == body.end() || error->is_null()) {
    return std::nullopt;
  }
  return QString::fromStdString(error->is_string() ? error->get<std::string>() : error->dump());
}

}  // namespace

QCoro::Task<StepOutcome> NavidromeInterceptor::handleError(const HttpRequest& request, RequestError& error) {
  const QString status = error.response ? QString::number(error.response->status) : QStringLiteral("null");
  qDebug().noquote() << QStringLiteral("Navidrome Error [%1] %2 [%3]")
                            .arg(request.method.toUpper(), maskedUri(request.url.adjusted(QUrl::RemoveQuery)), status);
  if (!error.response) {
    co_return StepOutcome::next();
  }
  if (error.response->status == 401) {
    co_return StepOutcome::reject(RequestError(error.kind, error.request, QStringLiteral("Invalid username or password"),
                                               error.response, MSErrorInfo(MSExceptionType::invalidUsernameOrPassword)));
  }
  if (const std::optional<QString> message = serverErrorOf(*error.response)) {
    co_return StepOutcome::reject(
        RequestError(error.kind, error.request, *message, error.response, MSErrorInfo(MSExceptionType::unknown)));
  }
  co_return StepOutcome::next();
}

}  // namespace lirafon
