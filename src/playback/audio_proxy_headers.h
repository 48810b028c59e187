#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

#include "servers/http_headers.h"

namespace lirafon {

// The most bytes of a request line and its headers that the proxy reads.
inline constexpr qsizetype kMaxProxyRequestHeadBytes = 16 * 1024;

// The warning the proxy adds to an answer whose gzip body it hands over decoded.
inline const QString kGzipDecodedWarning = QStringLiteral("214 audio_proxy \"GZIP decoded\"");

// A request line and its headers as the player sent them.
struct ProxyRequestHead {
  QString method;
  QString target;
  HttpHeaders headers;
};

// The head up to (not including) the blank line; none when it is not an HTTP/1.x request.
std::optional<ProxyRequestHead> parseProxyRequestHead(const QByteArray& head);

// Whether the player asks for the whole body: no Range, or the "bytes=0-" that libmpv sends
// with every first request.
bool asksWholeBody(const HttpHeaders& playerHeaders);

// The headers that go to the server: of the player's only Range, If-Range, Accept and
// User-Agent (Host comes from the server's address, and the client asks for gzip itself and
// decodes it); a Range for the whole body is dropped too, so the answer is a 200 that can fill
// the cache. The song's media headers are put on top.
HttpHeaders upstreamHeadersFor(const HttpHeaders& playerHeaders, const HttpHeaders& mediaHeaders);

// The server's answer headers as the player gets them: without hop-by-hop headers; a gzip
// answer (the client decoded it) loses content-encoding and content-length and gains the
// proxy's warning after any warning it had.
HttpHeaders playerAnswerHeaders(const QList<std::pair<QByteArray, QByteArray>>& serverHeaders);

// `location` resolved against `target`, as a path and query relative to `base` when it lies
// within base (same origin, base's path a prefix of its path); none otherwise.
std::optional<QString> redirectWithinBase(const QUrl& base, const QUrl& target, const QString& location);

}  // namespace lirafon
