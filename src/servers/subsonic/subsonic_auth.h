#pragma once

#include <QString>

#include "servers/http_request.h"

namespace lirafon {

// The API version this client speaks ("v").
inline const QString kSubsonicApiVersion = QStringLiteral("1.15.0");

// The authentication query of one Subsonic request: "u", "v", "c", then either a fresh salt "s"
// with the token "t" = md5(password + salt), or, in the legacy form, "p" = "enc:" + the
// password's hexadecimal form. Built anew for every request, so no two share a salt.
QueryItems subsonicAuthQuery(const QString& username, const QString& password,
                             const QString& clientName, bool legacyAuth);

}  // namespace lirafon
