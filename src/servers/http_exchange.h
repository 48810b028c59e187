#pragma once

#include <QNetworkAccessManager>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

#include "servers/http_request.h"
#include "servers/http_response.h"

namespace lirafon {

struct ExchangeTimeouts {
  std::optional<std::chrono::milliseconds> connect;
  std::optional<std::chrono::milliseconds> transfer;
};

// One request with the server, redirects included: encodes the body, applies the timeouts
// and the cancel token, follows up to 10 redirects (dropping the credential headers when one
// leads to another origin), decodes the answer. Throws RequestError.
QCoro::Task<HttpResponse> performExchange(QNetworkAccessManager& network, HttpRequest request,
                                          ExchangeTimeouts timeouts);

}  // namespace lirafon
