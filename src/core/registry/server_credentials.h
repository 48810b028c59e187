#pragma once

#include <QString>
#include <any>
#include <optional>

#include "core/records/json_reader.h"
#include "core/registry/audio_station_token.h"
#include "core/registry/back_reference.h"
#include "core/registry/navidrome_token.h"

namespace lirafon {

class ServerProfile;

// The credentials of one user of a server profile. The secrets among them (password, token,
// cookies, otpCode and the secrets of the two token records) are kept in the secure store; the
// stored JSON holds null in their place.
struct ServerCredentials {
  QString username;
  QString password;
  std::optional<QString> qcId;
  std::optional<QString> userId;
  std::optional<QString> otpCode;
  std::optional<QString> token;
  std::optional<QString> cookies;
  std::optional<NavidromeToken> navidromeToken;
  std::optional<AudioStationToken> audioStationToken;
  // Subsonic answered that it needs the plain password form; not stored.
  bool legacyAuth = false;
  // The signed-in Plex account user, held for the Plex service of the servers library; not
  // stored.
  std::any plexUser;

  // The profile that holds these credentials; set once when the profile files them.
  ServerProfile* profile() const { return profile_.get(); }

  OrderedJson toJson() const;
  static ServerCredentials fromJson(const OrderedJson& json);

 private:
  friend class ServerProfile;
  BackReference<ServerProfile> profile_;
};

}  // namespace lirafon
