#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "core/enums.h"
#include "core/records/json_reader.h"
#include "core/records/music_server_info.h"
#include "core/records/plex_section.h"
#include "core/registry/back_reference.h"
#include "core/registry/host_info.h"
#include "core/registry/plex_resource.h"
#include "core/registry/server_credentials.h"

namespace lirafon {

class ServerRegistry;

// What a profile is built from; the id and user name default from the first credential.
struct ServerProfileInit {
  std::vector<ServerCredentials> credentials;
  QList<HostInfo> hosts;
  MusicServerType serverType = MusicServerType::subsonic;
  std::optional<QString> username;
  std::optional<QString> selectedPlexResourceName;
  std::optional<QList<PlexResource>> plexResources;
  std::optional<QList<PlexSection>> plexSections;
  std::optional<QString> selectedPlexSectionKey;
  std::optional<QString> id;
  bool directMode = false;
  std::optional<MusicServerInfo> info;
};

// One configured server. Its `MusicService` is not held here: the server manager keeps one
// service per profile id.
class ServerProfile {
 public:
  // Throws std::invalid_argument when the id or user name is missing and there is no credential
  // to take it from.
  static std::shared_ptr<ServerProfile> create(ServerProfileInit init);
  // One stored profile object; strict except for host entries, which are skipped when unreadable.
  static std::shared_ptr<ServerProfile> fromJson(const OrderedJson& json);

  ServerProfile(const ServerProfile&) = delete;
  ServerProfile& operator=(const ServerProfile&) = delete;

  const QString& id() const { return id_; }

  // Hosts are shared with the profiles copied from this one; the first is the main host.
  QList<HostInfo>& hosts() { return *hosts_; }
  const QList<HostInfo>& hosts() const { return *hosts_; }
  // Appends, in order, each host whose URL the list does not yet hold.
  void addHostsIfAbsent(const QList<HostInfo>& candidates);

  // The credentials in the order they were filed; one entry per user name.
  std::vector<ServerCredentials*> credentials() const;
  ServerCredentials* credentialsOf(const QString& user) const;
  // The credentials of `username`, or nullptr.
  ServerCredentials* currentCredentials() const;
  // Files the credentials under their user name, replacing an entry of the same name in place.
  ServerCredentials& putCredentials(ServerCredentials credentials);

  std::optional<PlexSection> selectedPlexSection() const;
  std::optional<PlexResource> selectedPlexResource() const;

  // A profile for checking `newPassword` without touching this one: same kind, hosts (shared),
  // direct mode and user; the credentials without tokens, the current user's password replaced;
  // a fresh id; no Plex fields and no info. It refers to this profile's registry but is not
  // listed there.
  std::shared_ptr<ServerProfile> copy(const QString& newPassword) const;

  // The registry that lists this profile (for a copy: the registry of the copied profile).
  ServerRegistry* registry() const { return registry_.get(); }
  // Throws std::logic_error when the profile already belongs to a registry.
  void tieToRegistry(ServerRegistry& registry) { registry_.set(&registry); }

  // Empties every sign-in secret of the profile: the tokens, cookies, session ids, device
  // tokens and verification codes of all its users and its Plex servers' access tokens. The
  // passwords stay. The next save of the registry removes them from the secure store.
  void forgetSessions();

  // Secrets are written as null.
  OrderedJson toJson() const;

  bool directMode = false;
  MusicServerType serverType = MusicServerType::subsonic;
  std::optional<QString> selectedPlexResourceName;
  std::optional<QList<PlexResource>> plexResources;
  std::optional<QList<PlexSection>> plexSections;
  std::optional<QString> selectedPlexSectionKey;
  // The user whose credentials are current.
  QString username;
  std::optional<MusicServerInfo> info;

 private:
  ServerProfile() = default;

  QString id_;
  std::shared_ptr<QList<HostInfo>> hosts_;
  std::vector<std::unique_ptr<ServerCredentials>> credentials_;
  BackReference<ServerRegistry> registry_;
};

}  // namespace lirafon
