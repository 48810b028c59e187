#pragma once

#include <QString>

#include <optional>

#include "core/registry/navidrome_token.h"
#include "servers/http_request.h"

namespace lirafon {

// The API version this client speaks ("v").
inline const QString kSubsonicApiVersion = QStringLiteral("1.15.0");

// The authentication query of one Subsonic request: "u", "v", "c", then either a fresh salt "s"
// with the token "t" = md5(password + salt), or, in the legacy form, "p" = "enc:" + the
// password's hexadecimal form. Built anew for every request, so no two share a salt.
QueryItems subsonicAuthQuery(const QString& username, const QString& password,
                             const QString& clientName, bool legacyAuth);

// The authentication query of a request to the Subsonic endpoints of a Navidrome server: "u",
// "t" and "s" as its sign-in answer gave them (the client computes nothing, so they stay the
// same until the next sign-in; without a sign-in they are sent without value), "f" = "json",
// "v" and "c".
QueryItems navidromeSubsonicAuthQuery(const std::optional<NavidromeToken>& token,
                                      const QString& clientName);

}  // namespace lirafon
