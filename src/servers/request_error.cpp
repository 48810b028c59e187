/*
 * Builds the error that carries a failed request to its handlers, and answers questions about it.
 * The constructors end in the one that takes a shared answer: without an answer it gets a null
 * pointer, and a plain HttpResponse first has its address masked. Queries that find no answer or
 * no error info give none or false.
 */
#include "servers/request_error.h"

#include <array>

#include "servers/credential_mask.h"
#include "servers/http_response.h"

namespace lirafon {

namespace {

// The answering address is the request's own after its redirects, credentials included.
std::shared_ptr<const HttpResponse> maskedAnswer(HttpResponse response) {
  response.url = QUrl(maskedUri(response.url));
  return std::make_shared<const HttpResponse>(std::move(response));
}

}  // namespace

QString enumNameOf(RequestErrorKind kind) {
  // The order must follow the enumerators of RequestErrorKind: badResponse has the value 4 and
  // reads the fifth entry. at() throws for a kind added without a name here.
  static constexpr std::array<const char*, 8> names{
      "connectionTimeout", "sendTimeout", "receiveTimeout", "badCertificate",
      "badResponse",       "cancel",      "connectionError", "unknown"};
  return QString::fromLatin1(names.at(static_cast<size_t>(kind)));
}

RequestError::RequestError(RequestErrorKind kind, MaskedRequest request, QString message)
    : RequestError(kind, std::move(request), std::move(message), nullptr) {}

RequestError::RequestError(RequestErrorKind kind, MaskedRequest request, QString message,
                           HttpResponse response, std::optional<MSErrorInfo> errorInfo)
    : RequestError(kind, std::move(request), std::move(message), maskedAnswer(std::move(response)),
                   std::move(errorInfo)) {}

// Stores the shared answer as given, so its address has to be masked already. whatText_ reads
// this->message because the parameter of that name has been moved from.
RequestError::RequestError(RequestErrorKind kind, MaskedRequest request, QString message,
                           std::shared_ptr<const HttpResponse> response,
                           std::optional<MSErrorInfo> errorInfo)
    : kind(kind),
      request(std::move(request)),
      response(std::move(response)),
      errorInfo(std::move(errorInfo)),
      message(std::move(message)),
      whatText_(this->message.toUtf8()) {}

std::optional<int> RequestError::status() const {
  if (!response) {
    return std::nullopt;
  }
  return response->status;
}

bool RequestError::hasErrorType(MSExceptionType type) const {
  return errorInfo && errorInfo->type == type;
}

bool RequestError::leftHostUnreachable() const {
  return kind == RequestErrorKind::connectionTimeout || kind == RequestErrorKind::connectionError;
}

QString RequestError::toString() const {
  QString text = QStringLiteral("RequestError [%1]: %2").arg(enumNameOf(kind), message);
  if (errorInfo) {
    text += QStringLiteral(" ") + errorInfo->toString();
  }
  return text;
}

// The pointer lives as long as this error, and a later change of `message` does not reach it.
const char* RequestError::what() const noexcept {
  return whatText_.constData();
}

}  // namespace lirafon
