#include "servers/credential_mask.h"

#include <QStringList>

#include <array>

namespace lirafon {

namespace {

// "appid" and "sign" are the translation service's app id and the signature made with its key.
constexpr std::array<QLatin1StringView, 6> kCredentialMembers{
    QLatin1StringView("p"),    QLatin1StringView("t"),     QLatin1StringView("X-Plex-Token"),
    QLatin1StringView("_sid"), QLatin1StringView("appid"), QLatin1StringView("sign")};

constexpr std::array<QLatin1StringView, 4> kCredentialHeaders{
    QLatin1StringView("Authorization"), QLatin1StringView("Cookie"),
    QLatin1StringView("X-Plex-Token"), QLatin1StringView("x-nd-authorization")};

bool isCredentialMember(const QString& name, const QString& value) {
  for (const auto member : kCredentialMembers) {
    if (name == member) {
      return true;
    }
  }
  // The Plex cover address carries the token inside another member's value, encoded or not.
  return value.contains(QLatin1StringView("X-Plex-Token"), Qt::CaseInsensitive);
}

QString maskedQuery(const QString& query) {
  QStringList members = query.split(QLatin1Char('&'));
  for (QString& member : members) {
    const qsizetype equals = member.indexOf(QLatin1Char('='));
    if (equals < 0) {
      continue;
    }
    const QString name = QUrl::fromPercentEncoding(member.left(equals).toUtf8());
    const QString value = QUrl::fromPercentEncoding(member.mid(equals + 1).toUtf8());
    if (isCredentialMember(name, value)) {
      member = member.left(equals + 1) + kCredentialMask;
    }
  }
  return members.join(QLatin1Char('&'));
}

}  // namespace

QString maskedUri(const QUrl& url) {
  return maskedUri(url.toString(QUrl::FullyEncoded));
}

QString maskedUri(const QString& uri) {
  const qsizetype start = uri.indexOf(QLatin1Char('?'));
  if (start < 0) {
    return uri;
  }
  const qsizetype fragment = uri.indexOf(QLatin1Char('#'), start);
  const qsizetype end = fragment < 0 ? uri.size() : fragment;
  return uri.left(start + 1) + maskedQuery(uri.mid(start + 1, end - start - 1)) + uri.mid(end);
}

bool isCredentialHeader(const QString& name) {
  for (const auto header : kCredentialHeaders) {
    if (name.compare(header, Qt::CaseInsensitive) == 0) {
      return true;
    }
  }
  return false;
}

HttpHeaders maskedHeaders(const HttpHeaders& headers) {
  HttpHeaders masked;
  for (const auto& [name, value] : headers.entries()) {
    masked.add(name, isCredentialHeader(name) ? kCredentialMask : value);
  }
  return masked;
}

}  // namespace lirafon
