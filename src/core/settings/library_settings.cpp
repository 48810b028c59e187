#include "core/settings/library_settings.h"

#include "core/logger.h"
#include "core/settings/group_secret.h"
#include "core/text_format.h"

namespace lirafon {

using namespace json_members;

namespace {

// Accepts "yyyy-MM-dd HH:mm:ss" (the form the writer uses) and ISO 8601 texts with "T",
// fractions and a zone; a text that does not parse gives none.
std::optional<QDateTime> parseDateText(QString text) {
  if (text.size() > 10 && text.at(10) == QLatin1Char(' ')) {
    text[10] = QLatin1Char('T');
  }
  const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!parsed.isValid()) {
    return std::nullopt;
  }
  return parsed.toLocalTime();
}

std::optional<QDateTime> requiredDate(const Json& map, const char* name) {
  return parseDateText(requiredText(map, name));
}

const GroupSecret& passwordSecret() {
  static const GroupSecret secret(LibrarySettings::key, "password");
  return secret;
}

const GroupSecret& loginInfoSecret() {
  static const GroupSecret secret(LibrarySettings::key, "loginInfo");
  return secret;
}

std::optional<QString> loginInfoText(const Json& loginInfo) {
  if (loginInfo.empty()) {
    return std::nullopt;
  }
  return QString::fromStdString(loginInfo.dump());
}

Json loginInfoOf(const std::optional<QString>& text) {
  if (!text) {
    return Json::object();
  }
  Json parsed = Json::parse(text->toStdString(), nullptr, false);
  if (!parsed.is_object()) {
    logError(QStringLiteral("安全存储中的旧登录信息不是 JSON 对象，已忽略"));
    return Json::object();
  }
  return parsed;
}

QString dateText(const std::optional<QDateTime>& value) {
  return formatDate(value.value_or(QDateTime::currentDateTime()));
}

}  // namespace

LibrarySettings LibrarySettings::fromJson(const Json& map) {
  if (present(map, "apiType") == nullptr) {
    throw SettingsReadError("settings member \"apiType\" is required");
  }
  LibrarySettings s;
  s.apiType = enumOr(map, "apiType", MusicServerType::subsonic);
  s.serverType = optionalText(map, "serverType");
  s.serverVersion = optionalText(map, "serverVersion");
  s.synoConnectId = optionalText(map, "synoConnectId");
  s.mainHost = optionalText(map, "mainHost");
  s.bakHost = optionalText(map, "bakHost");
  s.loginInfo = objectOr(map, "loginInfo");
  s.username = optionalText(map, "username");
  s.password = optionalText(map, "password");
  s.scanning = boolOr(map, "scanning", false);
  s.songCount = intOr(map, "songCount", 0);
  s.lastScanTime = requiredDate(map, "lastScanTime");
  s.lastFetchedTime = requiredDate(map, "lastFetchedTime");
  s.searchHistory = optionalTextList(map, "searchHistory").value_or(QStringList());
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

QCoro::Task<bool> LibrarySettings::settleSecrets() {
  const auto passwordSettled = co_await passwordSecret().settle(password);
  std::optional<QString> loginText = loginInfoText(loginInfo);
  const auto loginSettled = co_await loginInfoSecret().settle(loginText);
  loginInfo = loginInfoOf(loginText);
  co_return GroupSecret::needsScrub({passwordSettled, loginSettled});
}

}  // namespace lirafon
