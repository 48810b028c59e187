#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

#include "core/enums.h"
#include "core/settings/group_secret.h"
#include "core/settings/json_writers.h"

namespace lirafon {

// The single server of the old layout (read once by the configuration migration) and the
// library state still in use. Every member has its default-object value, so a default-built
// group with only some members set stands for the constructor with optional named arguments.
struct LibrarySettings {
  static constexpr const char* key = "library_settings";

  MusicServerType apiType = MusicServerType::subsonic;
  std::optional<QString> serverType;
  std::optional<QString> serverVersion;
  std::optional<QString> synoConnectId;
  std::optional<QString> mainHost;
  std::optional<QString> bakHost;
  // The old session's tokens and cookies: a secret, never written back into the preferences.
  Json loginInfo = Json::object();
  std::optional<QString> username;
  // A secret, never written back into the preferences.
  std::optional<QString> password;
  bool scanning = false;
  int songCount = 0;
  std::optional<QDateTime> lastScanTime;
  std::optional<QDateTime> lastFetchedTime;
  QStringList searchHistory;

  // Fails when "apiType", "lastScanTime" or "lastFetchedTime" is missing.
  static LibrarySettings fromJson(const Json& map);
  // Writes null as "password" and an empty object as "loginInfo"; a time that is none is
  // written as the time of writing.
  Json toJson() const;

  // Run once after the group was read: a password or login record found in the stored JSON
  // moves into the secure store (needsScrub: save the group at once; false when any move
  // failed); absent ones are read from the secure store, for a migration still to come.
  static QCoro::Task<SettledGroup<LibrarySettings>> settleSecrets(LibrarySettings group);

  bool operator==(const LibrarySettings&) const = default;
};

}  // namespace lirafon
