#include "servers/subsonic/subsonic_auth.h"

#include "core/registry/random_salt.h"
#include "core/text_format.h"
#include "servers/auth_data.h"

namespace lirafon {

QueryItems subsonicAuthQuery(const QString& username, const QString& password,
                             const QString& clientName, bool legacyAuth) {
  QueryItems query{{QStringLiteral("u"), username},
                   {QStringLiteral("v"), kSubsonicApiVersion},
                   {QStringLiteral("c"), clientName}};
  if (legacyAuth) {
    query.append({QStringLiteral("p"), QStringLiteral("enc:") + hexOfCodeUnits(password)});
    return query;
  }
  const QString salt = randomSalt(6);
  query.append({QStringLiteral("s"), salt});
  query.append({QStringLiteral("t"), md5Hex(password + salt)});
  return query;
}

QueryItems navidromeSubsonicAuthQuery(const std::optional<NavidromeToken>& token,
                                      const QString& clientName) {
  QueryItems query{{QStringLiteral("u"), std::nullopt},
                   {QStringLiteral("t"), std::nullopt},
                   {QStringLiteral("s"), std::nullopt},
                   {QStringLiteral("f"), QStringLiteral("json")},
                   {QStringLiteral("v"), kSubsonicApiVersion},
                   {QStringLiteral("c"), clientName}};
  if (token) {
    query[0].value = token->username;
    query[1].value = token->subsonicToken;
    query[2].value = token->subsonicSalt;
  }
  return query;
}

}  // namespace lirafon
