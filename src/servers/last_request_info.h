#pragma once

#include <QString>

#include <optional>

#include "servers/http_headers.h"
#include "servers/http_request.h"
#include "servers/http_response.h"
#include "servers/request_error.h"

namespace lirafon {

// The latest kept exchange, for the latest-request page. Credentials are masked: the address as
// maskedUri gives it, and the request and answer headers as maskedHeaders gives them.
struct LastRequestInfo {
  QString uri;
  QString method;
  HttpHeaders requestHeaders;
  // None when no answer came.
  std::optional<int> statusCode;
  std::optional<HttpHeaders> responseHeaders;
  std::optional<QString> responseBody;

  static LastRequestInfo fromResponse(const HttpRequest& request, const HttpResponse& response);
  static LastRequestInfo fromError(const RequestError& error);
};

// The one process-wide record; none until an exchange was kept.
std::optional<LastRequestInfo> lastRequestInfo();
void keepLastRequestInfo(LastRequestInfo info);
void clearLastRequestInfo();

}  // namespace lirafon
