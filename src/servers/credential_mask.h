#pragma once

#include <QString>
#include <QUrl>

#include "servers/http_headers.h"

namespace lirafon {

// Put in place of a credential wherever an address or a request is written or shown.
inline const QString kCredentialMask = QStringLiteral("******");

// The address with the values of the query members "p", "t", "X-Plex-Token", "_sid", "appid"
// and "sign", and of any member whose value holds "X-Plex-Token", replaced by the mask; the
// rest unchanged.
QString maskedUri(const QUrl& url);
QString maskedUri(const QString& uri);

// The headers with the values of Authorization, Cookie, X-Plex-Token and x-nd-authorization
// (in any case) replaced by the mask.
HttpHeaders maskedHeaders(const HttpHeaders& headers);

bool isCredentialHeader(const QString& name);

}  // namespace lirafon
