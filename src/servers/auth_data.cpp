/*
 * Builds the sign-in JSON and the authentication headers for each kind of music server from its
 * stored credentials. buildLoginBody and buildAuthHeaders both climb from the credentials through
 * their profile to the registry, which supplies the device and client names, and then choose by
 * kind. Neither sends a request or changes the credentials.
 */
#include "servers/auth_data.h"

#include <stdexcept>

#include "core/registry/server_profile.h"
#include "core/registry/server_registry.h"
#include "servers/jellyfin/media_browser_auth.h"

namespace lirafon {

namespace {

using Json = nlohmann::ordered_json;

// Both builders call this before they look at the kind, so credentials without a profile or
// registry throw even for kinds that use nothing from the registry.
const ServerRegistry& registryOf(const ServerCredentials& credentials) {
  const ServerProfile* profile = credentials.profile();
  if (profile == nullptr) {
    throw std::logic_error("the credentials belong to no server profile");
  }
  if (profile->registry() == nullptr) {
    throw std::logic_error("the server profile belongs to no registry");
  }
  return *profile->registry();
}

// The JSON library keeps text as UTF-8 in std::string, so each QString is converted on its way
// into a body.
std::string utf8(const QString& text) {
  return text.toStdString();
}

Json audioStationLoginBody(const ServerCredentials& credentials, const ServerRegistry& registry) {
  // A stored token takes the place of the password for as long as it is set; keepSignIn clears it
  // once a sign-in has brought cookies.
  Json body{{"account", utf8(credentials.username)},
            {"passwd", utf8(credentials.token.value_or(credentials.password))},
            {"api", "SYNO.API.Auth"},
            {"session", "audiostation"},
            {"version", "6"},
            {"method", "login"},
            {"device_name", utf8(registry.deviceName)},
            {"enable_device_token", "yes"}};
  // The member is left out, not sent empty, when no verification code is waiting.
  if (credentials.otpCode) {
    body["otp_code"] = utf8(*credentials.otpCode);
  }
  // Sends back the device token that an earlier sign-in gave, so the server can recognise this
  // device.
  if (credentials.audioStationToken && credentials.audioStationToken->did) {
    body["device_id"] = utf8(*credentials.audioStationToken->did);
  }
  return body;
}

Json plexLoginBody(const ServerCredentials& credentials) {
  Json body{{"login", utf8(credentials.username)},
            {"password", utf8(credentials.password)},
            {"rememberMe", true}};
  // Plex takes the code under its own member name, and likewise only when there is one.
  if (credentials.otpCode) {
    body["verificationCode"] = utf8(*credentials.otpCode);
  }
  return body;
}

HttpHeaders audioStationHeaders(const ServerCredentials& credentials) {
  QString cookie = credentials.cookies.value_or(QString());
  const auto& session = credentials.audioStationToken;
  // The device token is put in front unless the cookies already hold one: token "abc" and cookies
  // "id=x;" give "did=abc; id=x;". Without this check a cookie text that came with its own "did"
  // would carry it twice.
  if (session && session->did && !cookie.contains(QLatin1String("did="))) {
    cookie = QStringLiteral("did=") + *session->did + QStringLiteral("; ") + cookie;
  }
  return {{QStringLiteral("cookie"), cookie},
          {QStringLiteral("content-type"), QStringLiteral("application/x-www-form-urlencoded")}};
}

// The identifying headers go out even before sign-in; only the token header depends on having a
// token.
HttpHeaders plexHeaders(const ServerCredentials& credentials, const ServerRegistry& registry) {
  HttpHeaders headers{{QStringLiteral("X-Plex-Client-Identifier"), registry.deviceId},
                      {QStringLiteral("X-Plex-Platform"), kClientPlatform},
                      {QStringLiteral("X-Plex-Provides"), QStringLiteral("player")},
                      {QStringLiteral("X-Plex-Product"), registry.clientName},
                      {QStringLiteral("X-Plex-Version"), registry.clientVersion},
                      {QStringLiteral("X-Plex-Device"), registry.device},
                      {QStringLiteral("X-Plex-Device-Name"), registry.deviceName}};
  if (credentials.token) {
    headers.set(QStringLiteral("X-Plex-Token"), *credentials.token);
  }
  return headers;
}

}  // namespace

Json buildLoginBody(const ServerCredentials& credentials, MusicServerType kind) {
  const ServerRegistry& registry = registryOf(credentials);
  switch (kind) {
    case MusicServerType::subsonic:
    case MusicServerType::navidrome:
      return Json{{"username", utf8(credentials.username)}, {"password", utf8(credentials.password)}};
    case MusicServerType::jellyfin:
    case MusicServerType::emby:
      return Json{{"Username", utf8(credentials.username)}, {"Pw", utf8(credentials.password)}};
    case MusicServerType::audioStation:
      return audioStationLoginBody(credentials, registry);
    case MusicServerType::plex:
      return plexLoginBody(credentials);
  }
  // Reached only by a value outside the enumerators handled above; it gives an empty object, not
  // null.
  return Json::object();
}

// An empty result is a normal answer, not an error: Subsonic gets no headers here, and Navidrome
// gets none until its token is stored.
HttpHeaders buildAuthHeaders(const ServerCredentials& credentials, MusicServerType kind) {
  const ServerRegistry& registry = registryOf(credentials);
  switch (kind) {
    case MusicServerType::subsonic:
      return {};
    case MusicServerType::navidrome:
      if (!credentials.navidromeToken) {
        return {};
      }
      return {{QStringLiteral("x-nd-authorization"),
               QStringLiteral("Bearer ") + credentials.navidromeToken->token},
              {QStringLiteral("x-nd-client-unique-id"), credentials.navidromeToken->id}};
    case MusicServerType::jellyfin:
    case MusicServerType::emby:
      return {{QStringLiteral("authorization"), mediaBrowserAuthorization(registry, credentials.token)}};
    case MusicServerType::audioStation:
      return audioStationHeaders(credentials);
    case MusicServerType::plex:
      return plexHeaders(credentials, registry);
  }
  return {};
}

// Works on UTF-8 bytes, so one character may give more than two digits: "ab" becomes "6162" and
// "é" becomes "c3a9".
QString hexOfCodeUnits(const QString& text) {
  return QString::fromLatin1(text.toUtf8().toHex());
}

}  // namespace lirafon
