/*
 * Translates HTTP heads between the player and the server through functions that keep no state
 * between calls. On the way to the server, the raw head becomes a method, a target and headers,
 * and a short allow-list picks what travels on. On the way back the rule is reversed: headers pass
 * unless they are hop-by-hop or stop being true once a gzip body is decoded. The connection and
 * upstreamHeadersFor both ask asksWholeBody, so a cache copy is considered exactly when no Range
 * went upstream on the player's behalf.
 */
#include "playback/audio_proxy_headers.h"

#include <QSet>

namespace lirafon {

namespace {

// RFC 9110 section 7.6.1, with the proxy headers of the older RFC 2616 list.
const QSet<QString> kHopByHopHeaders = {
    QStringLiteral("connection"),        QStringLiteral("keep-alive"),
    QStringLiteral("proxy-connection"),  QStringLiteral("proxy-authenticate"),
    QStringLiteral("proxy-authorization"), QStringLiteral("te"),
    QStringLiteral("trailer"),           QStringLiteral("transfer-encoding"),
    QStringLiteral("upgrade")};

// All a stream needs of the player's request; anything else a local process puts in its
// request (cookies, credentials, headers that change what the server does) stays here.
const QSet<QString> kForwardedPlayerHeaders = {QStringLiteral("range"), QStringLiteral("if-range"),
                                               QStringLiteral("accept"), QStringLiteral("user-agent")};

// The hop-by-hop names of a header set: the fixed ones and those its Connection header lists.
QSet<QString> hopByHopNames(const HttpHeaders& headers) {
  // Starts from a copy of the fixed set, then extends it: "Connection: close, X-Trace" adds
  // "close" and "x-trace". Names are lower-cased to match the spelling of the fixed entries.
  QSet<QString> names = kHopByHopHeaders;
  for (const QString& value : headers.values(QStringLiteral("connection"))) {
    for (const QString& name : value.split(u',', Qt::SkipEmptyParts)) {
      names.insert(name.trimmed().toLower());
    }
  }
  return names;
}

}  // namespace

std::optional<ProxyRequestHead> parseProxyRequestHead(const QByteArray& head) {
  const QList<QByteArray> lines = head.split('\n');
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  // Single spaces must separate exactly three parts: "GET /a HTTP/1.1" passes, while a doubled
  // space yields a fourth, empty part and is refused. The leading slash rules out absolute URLs
  // and "*".
  if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.") || !requestLine[1].startsWith('/')) {
    return std::nullopt;
  }
  ProxyRequestHead parsed{QString::fromLatin1(requestLine[0]), QString::fromLatin1(requestLine[1]), {}};
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    if (line.isEmpty()) {
      continue;
    }
    const qsizetype colon = line.indexOf(':');
    // Refuses a line without a colon (-1) as well as one with an empty name (0).
    if (colon <= 0) {
      return std::nullopt;
    }
    parsed.headers.add(QString::fromLatin1(line.left(colon).trimmed()),
                       QString::fromLatin1(line.mid(colon + 1).trimmed()));
  }
  return parsed;
}

bool asksWholeBody(const HttpHeaders& playerHeaders) {
  const auto range = playerHeaders.value(QStringLiteral("range"));
  return !range || range->trimmed() == QStringLiteral("bytes=0-");
}

HttpHeaders upstreamHeadersFor(const HttpHeaders& playerHeaders, const HttpHeaders& mediaHeaders) {
  const bool wholeBody = asksWholeBody(playerHeaders);
  HttpHeaders upstream;
  for (const auto& [name, value] : playerHeaders.entries()) {
    const QString lower = name.toLower();
    if (kForwardedPlayerHeaders.contains(lower) && !(wholeBody && lower == QStringLiteral("range"))) {
      upstream.add(name, value);
    }
  }
  upstream.merge(mediaHeaders);
  return upstream;
}

HttpHeaders playerAnswerHeaders(const QList<std::pair<QByteArray, QByteArray>>& serverHeaders) {
  HttpHeaders answer;
  for (const auto& [name, value] : serverHeaders) {
    answer.add(QString::fromLatin1(name), QString::fromLatin1(value));
  }
  // The names are collected before the first removal: "connection" is one of them, and once it is
  // gone the names it lists could no longer be found.
  for (const QString& name : hopByHopNames(answer)) {
    answer.remove(name);
  }
  // The announced length counts compressed bytes, but the player receives decoded ones, so passing
  // it on would misstate where the body ends.
  if (answer.value(QStringLiteral("content-encoding")).value_or(QString()).trimmed().toLower() ==
      QStringLiteral("gzip")) {
    answer.remove(QStringLiteral("content-encoding"));
    answer.remove(QStringLiteral("content-length"));
    const auto warning = answer.value(QStringLiteral("warning"));
    answer.set(QStringLiteral("warning"),
               warning ? *warning + QStringLiteral(", ") + kGzipDecodedWarning : kGzipDecodedWarning);
  }
  return answer;
}

std::optional<QString> redirectWithinBase(const QUrl& base, const QUrl& target, const QString& location) {
  const QUrl resolved = target.resolved(QUrl(location));
  QString basePath = base.path(QUrl::FullyEncoded);
  // The closing slash makes the prefix test stop at a path segment: base "/music" accepts
  // "/music/a?id=7" and yields "a?id=7", but rejects "/musicbox/a".
  if (!basePath.endsWith(u'/')) {
    basePath += u'/';
  }
  const int defaultPort = base.scheme() == QStringLiteral("https") ? 443 : 80;
  if (resolved.scheme() != base.scheme() || resolved.host().toLower() != base.host().toLower() ||
      resolved.port(defaultPort) != base.port(defaultPort) ||
      !resolved.path(QUrl::FullyEncoded).startsWith(basePath)) {
    return std::nullopt;
  }
  QString relative = resolved.path(QUrl::FullyEncoded).mid(basePath.size());
  if (resolved.hasQuery()) {
    relative += u'?' + resolved.query(QUrl::FullyEncoded);
  }
  return relative;
}

}  // namespace lirafon
