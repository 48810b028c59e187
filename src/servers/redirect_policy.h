#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

#include "servers/http_headers.h"

namespace lirafon {

// One request as it goes to one address on its way through redirects.
struct Hop {
  QString method;
  QUrl url;
  HttpHeaders headers;
  QByteArray body;
};

bool isRedirect(int status);

// Why the redirect from `from` to `to` is not followed, or none when it may be: a redirect
// never lowers safety, so only http and https targets are followed, and never from https to
// http.
std::optional<QString> redirectRefusal(const QUrl& from, const QUrl& to);

// The hop after a redirect with `status` to `target`. The method becomes GET where browsers
// do so (a HEAD stays one), dropping the body. A target of another origin gets neither the
// credential headers (isCredentialHeader and `authHeaderNames`) nor, after a 307 or 308, the
// body and method: those were meant for the origin that asked for them.
Hop redirected(const Hop& from, const QUrl& target, int status, const QStringList& authHeaderNames);

}  // namespace lirafon
