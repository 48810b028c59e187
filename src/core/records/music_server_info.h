#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

#include "core/records/plex_server_info.h"
#include "core/records/scan_status.h"

namespace lirafon {

// What a server reports about itself.
struct MusicServerInfo {
  std::optional<QString> status;
  std::optional<QString> version;
  std::optional<QString> type;
  std::optional<QString> serverVersion;
  std::optional<ScanStatus> scanStatus;
  // Filled by the Plex service; kept in memory only.
  std::optional<PlexServerInfo> plexServerInfo;

  // "MusicServerInfo{status, type, serverVersion, version, scanStatus}".
  QString toString() const;
  // "status", "version", "type", "serverVersion", "scanStatus"; none as null.
  nlohmann::ordered_json toJson() const;
  static MusicServerInfo fromJson(const nlohmann::ordered_json& json);
};

}  // namespace lirafon
