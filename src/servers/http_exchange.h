#pragma once

#include <QNetworkAccessManager>
#include <QPointer>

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

// Far above any answer a server gives to an API call (a page of 500 items is well under 1 MiB):
// an answer body read into memory that grows past this ends the request. Downloads stream to
// their file and have no limit.
inline constexpr qint64 kMaxAnswerBodyBytes = qint64(64) * 1024 * 1024;

// The most redirects one request follows.
inline constexpr int kMaxRedirects = 10;

// One request with the server, redirects included: encodes the body, applies the timeouts,
// the cancel token and the body limit, follows up to kMaxRedirects redirects, decodes the
// answer. A redirect never lowers safety: one to a scheme other than http and https, or from
// https to http, is refused; one to another origin drops the credential headers, and a 307 or
// 308 to another origin also drops the body and becomes a GET, as a 303 does. Throws
// RequestError; a request whose network goes away meanwhile ends with a cancel error.
QCoro::Task<HttpResponse> performExchange(QPointer<QNetworkAccessManager> network, HttpRequest request,
                                          ExchangeTimeouts timeouts);

}  // namespace lirafon
