#pragma once

#include <QString>
#include <QUrl>

#include "servers/http_headers.h"

namespace lirafon {

// Put in place of a credential wherever an address or a request is written or shown.
inline const QString kCredentialMask = QStringLiteral("******");

// The address with the password of its user information ("https://bob:secret@host/"), and the
// values of the query members "p", "t", "X-Plex-Token", "_sid", "appid", "sign" and "Token" and
// of any member whose value holds "X-Plex-Token", replaced by the mask; the rest unchanged.
QString maskedUri(const QUrl& url);
QString maskedUri(const QString& uri);
// What the latest-request page shows of an address: maskedUri, and also the members "s",
// "token", "api_key" and "_sid" in any letter case.
QString shownMaskedUri(const QString& uri);
// Free text (an error's message) with every http or https address in it masked as maskedUri
// masks it; an address ends at white space or a quote.
QString maskedUrisIn(const QString& text);

// The headers with the value of every credential header replaced by the mask.
HttpHeaders maskedHeaders(const HttpHeaders& headers);

// Authentication and cookie headers, in either direction, in any case: every name that holds
// "auth" (Authorization, Proxy-Authorization, x-nd-authorization, WWW-Authenticate …), "token"
// (X-Plex-Token, X-Emby-Token …) or "cookie" (Cookie, Set-Cookie).
bool isCredentialHeader(const QString& name);

}  // namespace lirafon
