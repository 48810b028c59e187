#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/records/json_reader.h"
#include "core/registry/client_device_info.h"
#include "core/registry/host_switched_event.h"
#include "core/registry/server_profile.h"

namespace lirafon {

// The configured servers and the identity under which this client presents itself to them,
// stored as one JSON object under "music_server". Profiles point back at their registry, so a
// registry stays where it was made (held through a pointer).
class ServerRegistry {
 public:
  ServerRegistry(QString deviceId, QString clientName, QString clientVersion, QString device,
                 QString deviceName, QString osVersion = {});
  ServerRegistry(const ServerRegistry&) = delete;
  ServerRegistry& operator=(const ServerRegistry&) = delete;

  // The registry of a first start: a fresh device id of 24 characters, client "Lirafon", the
  // device texts of `device`, no servers.
  static std::unique_ptr<ServerRegistry> createNew(const ClientDeviceInfo& device,
                                                   const QString& clientVersion);
  // Strict: a missing required text, a "serverType" outside the six kinds or an unreadable
  // nested record fails the whole read (RecordReadError). Secrets come back as stored: null
  // members are empty until fillRegistrySecrets runs. Without a "currentServerId" the first
  // profile is current; a null one (written after a sign-out) leaves none current.
  static std::unique_ptr<ServerRegistry> fromJson(const OrderedJson& json);
  // Secrets are written as null.
  OrderedJson toJson() const;

  // The profiles in the order they were first added.
  const std::vector<std::shared_ptr<ServerProfile>>& servers() const { return servers_; }
  std::shared_ptr<ServerProfile> server(const QString& id) const;
  // The profile stored under `currentServerId`, or nullptr.
  std::shared_ptr<ServerProfile> currentProfile() const;

  // Ties the profile to this registry unless it already belongs to one, files it under its id
  // (replacing a profile of that id in place), makes it current when `makeCurrent` is set or no
  // profile is current, then runs `onChanged`.
  void addServer(std::shared_ptr<ServerProfile> profile, bool makeCurrent = false);
  // Removes the profile filed under `id` and runs `onChanged`; nothing when there is none. When
  // it was current, the first remaining profile becomes current (none when no profile is left).
  void removeServer(const std::optional<QString>& id);

  // Signing out: no profile is current until a sign-in makes one current, and the profiles stay,
  // so that the one signed out of can fill in the next sign-in. Runs `onChanged`.
  void signOut();
  // The profile a sign-out left: while none is current, the one added last; nullptr otherwise.
  std::shared_ptr<ServerProfile> signedOutProfile() const;

  // Run `onChanged` / `onHostSwitched` when set.
  void notifyChanged() const;
  void notifyHostSwitched(const HostSwitchedEvent& event) const;

  QString deviceId;
  QString clientName;
  QString clientVersion;
  QString device;
  QString deviceName;
  QString osVersion;
  std::optional<QString> currentServerId;

  // Run after addServer and by the services after sign-in changed stored credentials or server
  // information; start-up sets it to save the registry.
  std::function<void()> onChanged;
  // Run by host fail-over.
  std::function<void(const HostSwitchedEvent&)> onHostSwitched;

 private:
  // Keeps the place of a profile with the same id, as a map keyed by id would.
  void file(std::shared_ptr<ServerProfile> profile);

  std::vector<std::shared_ptr<ServerProfile>> servers_;
};

}  // namespace lirafon
