/*
 * Brings settings from version 0 to version 1 by turning the one server of the old library
 * settings into a server profile. Its login and hosts are gathered into the profile's starting
 * values, the profile joins the registry, and the registry is saved before the version. The
 * settings have to be loaded first; from version 1 on, nothing happens.
 */
#include "core/settings/config_migration.h"

#include <stdexcept>

#include "core/logger.h"
#include "core/registry/server_profile.h"
#include "core/registry/server_registry.h"
#include "core/settings/app_settings.h"
#include "core/settings/library_settings_notifier.h"
#include "core/settings/settings_savers.h"
#include "core/settings_store.h"
#include "core/text_format.h"

namespace lirafon {
namespace {

// The old login record is read leniently: a value of another type counts as absent, so that a
// damaged record costs its tokens only, not the old server.
std::optional<QString> loginText(const Json& loginInfo, const char* name) {
  const auto it = loginInfo.find(name);
  if (it == loginInfo.end() || it->is_null()) {
    return std::nullopt;
  }
  if (!it->is_string()) {
    // Only the member's name is logged, as the value may be a token.
    logWarning(QStringLiteral("旧配置的登录信息类型不对，已忽略：") + QLatin1String(name));
    return std::nullopt;
  }
  return QString::fromStdString(it->get<std::string>());
}

std::optional<NavidromeToken> oldNavidromeToken(const Json& loginInfo) {
  const auto salt = loginText(loginInfo, "s");
  const auto token = loginText(loginInfo, "t");
  const auto user = loginText(loginInfo, "u");
  // The token was made with this salt, so a partial set is of no use and the whole token is
  // dropped.
  if (!salt || !token || !user) {
    return std::nullopt;
  }
  NavidromeToken result;
  result.subsonicSalt = *salt;
  result.subsonicToken = *token;
  result.username = *user;
  return result;
}

void takeOldLogin(const LibrarySettings& old, ServerCredentials& credentials) {
  const Json& loginInfo = old.loginInfo;
  if (loginInfo.empty()) {
    return;
  }
  switch (old.apiType) {
    case MusicServerType::audioStation:
      credentials.cookies = loginText(loginInfo, "cookies");
      credentials.audioStationToken = AudioStationToken{QString(), loginText(loginInfo, "deviceId")};
      break;
    case MusicServerType::emby:
    case MusicServerType::jellyfin:
      credentials.token = loginText(loginInfo, "Token");
      credentials.userId = loginText(loginInfo, "UserId");
      break;
    case MusicServerType::navidrome:
      credentials.navidromeToken = oldNavidromeToken(loginInfo);
      break;
    case MusicServerType::subsonic:
    case MusicServerType::plex:
      // Nothing is read from the login record for these kinds; the credentials keep what the
      // caller filled in.
      break;
  }
}

QList<HostInfo> oldHosts(const LibrarySettings& old) {
  QList<HostInfo> hosts;
  for (const auto& host : {old.mainHost, old.bakHost}) {
    // An unset host counts as blank, so `*host` is reached only with a value. The main host goes
    // first, the place a profile expects it in.
    if (!isNullOrBlank(host.value_or(QString()))) {
      hosts.append(HostInfo{*host, false});
    }
  }
  return hosts;
}

std::shared_ptr<ServerProfile> profileOfOldLayout(const LibrarySettings& old) {
  ServerCredentials credentials;
  credentials.username = old.username.value_or(QString());
  credentials.password = old.password.value_or(QString());
  credentials.qcId = old.synoConnectId;
  takeOldLogin(old, credentials);

  ServerProfileInit init;
  // With no id or user name in `init`, create() takes both from this credential and would throw
  // without it.
  init.credentials.push_back(std::move(credentials));
  init.hosts = oldHosts(old);
  init.serverType = old.apiType;
  return ServerProfile::create(std::move(init));
}

}  // namespace

void migrateConfig() {
  AppSettings& settings = appSettings();
  if (settings.configVersion() >= 1) {
    return;
  }
  if (!settings.serverRegistry()) {
    // Thrown before anything changes, so the version stays 0 and a later call can still migrate.
    throw std::logic_error("the configuration migration needs the loaded server registry");
  }
  logDebug(QStringLiteral("升级配置文件版本 0 -> 1"));
  const LibrarySettings& old = settings.librarySettings()->value();
  // Without a main host no profile is made, even if a backup host is set, but the version still
  // rises.
  if (!isNullOrBlank(old.mainHost.value_or(QString()))) {
    // The old server becomes current only if the registry has no current profile.
    settings.serverRegistry()->addServer(profileOfOldLayout(old));
    saveServerRegistry();
  }
  settings.configVersion() = 1;
  saveConfigVersion(settings.configVersion());
}

}  // namespace lirafon
