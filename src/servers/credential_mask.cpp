#include "servers/credential_mask.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace lirafon {

namespace {

// "appid" and "sign" are the translation service's app id and the signature made with its key;
// "Token" is the Emby access token of the requests that authenticate in their query.
constexpr std::array<QLatin1StringView, 7> kCredentialMembers{
    QLatin1StringView("p"),    QLatin1StringView("t"),     QLatin1StringView("X-Plex-Token"),
    QLatin1StringView("_sid"), QLatin1StringView("appid"), QLatin1StringView("sign"),
    QLatin1StringView("Token")};

constexpr std::array<QLatin1StringView, 3> kCredentialHeaderParts{
    QLatin1StringView("auth"), QLatin1StringView("token"), QLatin1StringView("cookie")};

bool isCredentialMember(const QString& name, const QString& value) {
  for (const auto member : kCredentialMembers) {
    if (name == member) {
      return true;
    }
  }
  // The Plex cover address carries the token inside another member's value, encoded or not.
  return value.contains(QLatin1StringView("X-Plex-Token"), Qt::CaseInsensitive);
}

// The members that hold a secret only together with the others (the Subsonic salt) or under
// another spelling: masked on screen, where an exchange is shown whole.
constexpr std::array<QLatin1StringView, 4> kShownCredentialMembers{
    QLatin1StringView("s"), QLatin1StringView("token"), QLatin1StringView("api_key"), QLatin1StringView("_sid")};

bool isShownCredentialMember(const QString& name, const QString& value) {
  for (const auto member : kShownCredentialMembers) {
    if (name.compare(member, Qt::CaseInsensitive) == 0) {
      return true;
    }
  }
  return isCredentialMember(name, value);
}

using MemberTest = bool (*)(const QString& name, const QString& value);

QString maskedQuery(const QString& query, MemberTest isSecret) {
  QStringList members = query.split(QLatin1Char('&'));
  for (QString& member : members) {
    const qsizetype equals = member.indexOf(QLatin1Char('='));
    if (equals < 0) {
      continue;
    }
    const QString name = QUrl::fromPercentEncoding(member.left(equals).toUtf8());
    const QString value = QUrl::fromPercentEncoding(member.mid(equals + 1).toUtf8());
    if (isSecret(name, value)) {
      member = member.left(equals + 1) + kCredentialMask;
    }
  }
  return members.join(QLatin1Char('&'));
}

// "scheme://user:password@host…" → "scheme://user:<mask>@host…"; the authority ends at the
// first "/", "?" or "#" after "://", and its user information at its last "@".
QString withMaskedPassword(const QString& uri) {
  const qsizetype schemeEnd = uri.indexOf(QLatin1StringView("://"));
  if (schemeEnd < 0) {
    return uri;
  }
  const qsizetype authorityStart = schemeEnd + 3;
  qsizetype authorityEnd = uri.size();
  for (const QChar end : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
    const qsizetype found = uri.indexOf(end, authorityStart);
    if (found >= 0 && found < authorityEnd) {
      authorityEnd = found;
    }
  }
  const qsizetype at = uri.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
  if (at < authorityStart) {
    return uri;
  }
  const qsizetype colon = uri.indexOf(QLatin1Char(':'), authorityStart);
  if (colon < 0 || colon > at) {
    return uri;
  }
  return uri.left(colon + 1) + kCredentialMask + uri.mid(at);
}

QString maskedUriWith(const QString& uri, MemberTest isSecret) {
  const QString masked = withMaskedPassword(uri);
  const qsizetype start = masked.indexOf(QLatin1Char('?'));
  if (start < 0) {
    return masked;
  }
  const qsizetype fragment = masked.indexOf(QLatin1Char('#'), start);
  const qsizetype end = fragment < 0 ? masked.size() : fragment;
  return masked.left(start + 1) + maskedQuery(masked.mid(start + 1, end - start - 1), isSecret) + masked.mid(end);
}

}  // namespace

QString maskedUri(const QUrl& url) {
  return maskedUri(url.toString(QUrl::FullyEncoded));
}

QString maskedUri(const QString& uri) {
  return maskedUriWith(uri, isCredentialMember);
}

QString shownMaskedUri(const QString& uri) {
  return maskedUriWith(uri, isShownCredentialMember);
}

QString maskedUrisIn(const QString& text) {
  static const QRegularExpression address(QStringLiteral(R"(https?://[^\s"'<>]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
  QString masked;
  qsizetype copied = 0;
  for (const QRegularExpressionMatch& match : address.globalMatch(text)) {
    masked += QStringView(text).mid(copied, match.capturedStart() - copied);
    masked += maskedUri(match.captured());
    copied = match.capturedEnd();
  }
  masked += QStringView(text).mid(copied);
  return masked;
}

bool isCredentialHeader(const QString& name) {
  for (const auto part : kCredentialHeaderParts) {
    if (name.contains(part, Qt::CaseInsensitive)) {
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
