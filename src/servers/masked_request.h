#pragma once

#include <QString>

#include "servers/http_headers.h"

namespace lirafon {

struct HttpRequest;

// What may be kept, logged or shown of a request: the method, and the full address and the
// headers with their credentials masked (see maskedUri and maskedHeaders).
struct MaskedRequest {
  MaskedRequest() = default;
  // Implicit: wherever a request is kept for later, only this form of it is.
  MaskedRequest(const HttpRequest& request);  // NOLINT(google-explicit-constructor)

  QString method;
  QString uri;
  HttpHeaders headers;
};

}  // namespace lirafon
