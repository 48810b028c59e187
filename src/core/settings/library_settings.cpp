/*
 * Maps the library group to and from stored JSON and settles its two secrets, the password and the
 * login information. fromJson takes both as they stand in the JSON, and settleSecrets then moves
 * them into the secure store or fetches them from it. toJson leaves both out: the password becomes
 * null and the login information an empty object. The secure store holds texts, so the login
 * object is dumped on the way in and parsed on the way out.
 */
#include "core/settings/library_settings.h"

#include "core/json_decode.h"
#include "core/logger.h"
#include "core/records/stored_value.h"
#include "core/text_format.h"

namespace lirafon {

using namespace json_writers;

namespace {

// Accepts "yyyy-MM-dd HH:mm:ss" (the form the writer uses) and ISO 8601 texts with "T",
// fractions and a zone; a text that does not parse gives none.
std::optional<QDateTime> requiredDate(const JsonReader& members, const char* name) {
  return parseStoredDate(members.text(name));
}

const GroupSecret& passwordSecret() {
  static const GroupSecret secret(LibrarySettings::key, "password");
  return secret;
}

const GroupSecret& loginInfoSecret() {
  static const GroupSecret secret(LibrarySettings::key, "loginInfo");
  return secret;
}

// An empty object counts as none. That is the form toJson writes, so settling then reads the
// secure store instead of storing "{}" over the real entry.
std::optional<QString> loginInfoText(const Json& loginInfo) {
  if (loginInfo.empty()) {
    return std::nullopt;
  }
  return QString::fromStdString(loginInfo.dump());
}

// The reverse of loginInfoText. A text that does not decode, or decodes to something else such as
// a list, gives an empty object, so loginInfo stays an object and a damaged entry does not fail
// the settling.
Json loginInfoOf(const std::optional<QString>& text) {
  if (!text) {
    return Json::object();
  }
  Json parsed;
  try {
    parsed = decodeJson(text->toStdString());
  } catch (const DocumentDecodeError&) {
    // Null is not an object, so a decoding error takes the same path as a wrong type below.
    parsed = nullptr;
  }
  if (!parsed.is_object()) {
    logError(QStringLiteral("安全存储中的旧登录信息不是 JSON 对象，已忽略"));
    return Json::object();
  }
  return parsed;
}

// None becomes the time of the call, so the stored date member is a text and not null.
QString dateText(const std::optional<QDateTime>& value) {
  return formatDate(value.value_or(QDateTime::currentDateTime()));
}

}  // namespace

LibrarySettings LibrarySettings::fromJson(const Json& map) {
  const JsonReader members(map, key);
  // The server type has no usable default: a group without it fails the read here, before the
  // enumOr fallback could pass it off as subsonic.
  if (!members.has("apiType")) {
    members.fail("apiType", "an integer");
  }
  LibrarySettings s;
  s.apiType = members.enumOr("apiType", MusicServerType::subsonic);
  s.serverType = members.optionalText("serverType");
  s.serverVersion = members.optionalText("serverVersion");
  s.synoConnectId = members.optionalText("synoConnectId");
  s.mainHost = members.optionalText("mainHost");
  s.bakHost = members.optionalText("bakHost");
  s.loginInfo = members.objectOr("loginInfo");
  s.username = members.optionalText("username");
  s.password = members.optionalText("password");
  s.scanning = members.boolOr("scanning", false);
  s.songCount = members.intOr("songCount", 0);
  s.lastScanTime = requiredDate(members, "lastScanTime");
  s.lastFetchedTime = requiredDate(members, "lastFetchedTime");
  // The field is a plain list, so none and an empty history become the same.
  s.searchHistory = members.optionalTextList("searchHistory").value_or(QStringList());
  return s;
}

Json LibrarySettings::toJson() const {
  return {
      {"apiType", index(apiType)},
      {"serverType", text(serverType)},
      {"serverVersion", text(serverVersion)},
      {"synoConnectId", text(synoConnectId)},
      {"mainHost", text(mainHost)},
      {"bakHost", text(bakHost)},
      {"loginInfo", Json::object()},
      {"username", text(username)},
      {"password", nullptr},
      {"scanning", scanning},
      {"songCount", songCount},
      {"lastScanTime", text(dateText(lastScanTime))},
      {"lastFetchedTime", text(dateText(lastFetchedTime))},
      {"searchHistory", textList(searchHistory)},
  };
}

QCoro::Task<SettledGroup<LibrarySettings>> LibrarySettings::settleSecrets(LibrarySettings group) {
  auto settlingPassword = passwordSecret().settle(group.password);
  const GroupSecret::Outcome password = co_await settlingPassword;
  auto settlingLogin = loginInfoSecret().settle(loginInfoText(group.loginInfo));
  const GroupSecret::Outcome login = co_await settlingLogin;
  group.password = password.value;
  // After a move this parses the text just dumped from the same object; otherwise it parses what
  // the store returned, or gives an empty object when there was nothing.
  group.loginInfo = loginInfoOf(login.value);
  // If the password moved but the login information failed to, this is false and the stored JSON
  // keeps both; the password is then moved again at the next settling.
  const bool needsScrub = GroupSecret::needsScrub({password.settled, login.settled});
  co_return SettledGroup<LibrarySettings>{std::move(group), needsScrub};
}

}  // namespace lirafon
