#include "servers/navidrome/navidrome_auth.h"

#include "servers/auth_data.h"

namespace lirafon {

HttpRequest navidromeLoginRequest(const QString& hostUrl, const ServerCredentials& credentials) {
  HttpRequest request;
  request.method = QStringLiteral("POST");
  request.url = QUrl(hostUrl + QStringLiteral("auth/login"));
  request.body = JsonBody(buildLoginBody(credentials, MusicServerType::navidrome));
  return request;
}

NavidromeToken navidromeTokenOf(const OrderedJson& answer) {
  // The stored form lets the secrets be null; a sign-in answer must carry them.
  const JsonReader reader(answer, "NavidromeToken");
  reader.text("token");
  reader.text("subsonicToken");
  return NavidromeToken::fromJson(answer);
}

}  // namespace lirafon
