/*
 * Decides whether a redirect is followed and builds the request for its next step. The public
 * functions do not call one another: redirected checks neither the status nor the target's scheme,
 * so isRedirect and redirectRefusal have to be asked first. What the new request keeps depends on
 * the status and on whether scheme, host and port stay the same.
 */
#include "servers/redirect_policy.h"

#include "servers/credential_mask.h"

namespace lirafon {

namespace {

const QString kContentType = QStringLiteral("content-type");

// A missing port counts as the scheme's default, so https on port 443 and https with no port are
// one origin, while http and https on one host are two.
bool sameOrigin(const QUrl& a, const QUrl& b) {
  return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
         a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
             b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

bool becomesGet(int status, const QString& method, bool leavesOrigin) {
  if (status == 303) {
    return true;
  }
  if (status == 301 || status == 302) {
    return method == QLatin1String("POST");
  }
  return leavesOrigin;
}

}  // namespace

bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::optional<QString> redirectRefusal(const QUrl& from, const QUrl& to) {
  // A relative target has an empty scheme and is refused, so it must be resolved against `from`
  // beforehand.
  const QString scheme = to.scheme();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
    return QStringLiteral("only http and https addresses are followed");
  }
  if (from.scheme() == QLatin1String("https") && scheme == QLatin1String("http")) {
    return QStringLiteral("it leaves https for http");
  }
  return std::nullopt;
}

Hop redirected(const Hop& from, const QUrl& target, int status, const QStringList& authHeaderNames) {
  Hop next{from.method, target, from.headers, from.body};
  const bool leavesOrigin = !sameOrigin(from.url, target);
  if (becomesGet(status, from.method, leavesOrigin)) {
    next.method = from.method == QLatin1String("HEAD") ? from.method : QStringLiteral("GET");
    next.body.clear();
    next.headers.remove(kContentType);
  }
  if (leavesOrigin) {
    for (const auto& name : next.headers.names()) {
      if (isCredentialHeader(name) || authHeaderNames.contains(name, Qt::CaseInsensitive)) {
        next.headers.remove(name);
      }
    }
  }
  return next;
}

}  // namespace lirafon
