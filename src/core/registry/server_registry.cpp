/*
 * Keeps the list of server profiles and the id of the current one, and turns both into JSON and
 * back. The current server is held as an id and looked up in the list on request, so an id that no
 * profile has reads as no current server. Reading and adding share one filing step, which keeps a
 * single profile per id. Adding, signing out and a removal that found its profile end by running
 * the change callback; reading from JSON does not.
 */
#include "core/registry/server_registry.h"

#include <algorithm>

#include "core/registry/random_salt.h"

namespace lirafon {

ServerRegistry::ServerRegistry(QString deviceId, QString clientName, QString clientVersion,
                               QString device, QString deviceName, QString osVersion)
    : deviceId(std::move(deviceId)),
      clientName(std::move(clientName)),
      clientVersion(std::move(clientVersion)),
      device(std::move(device)),
      deviceName(std::move(deviceName)),
      osVersion(std::move(osVersion)) {}

std::unique_ptr<ServerRegistry> ServerRegistry::createNew(const ClientDeviceInfo& device,
                                                          const QString& clientVersion) {
  return std::make_unique<ServerRegistry>(randomSalt(24), QStringLiteral("Lirafon"), clientVersion,
                                          device.modelName, device.computerName,
                                          device.modelNumber);
}

std::unique_ptr<ServerRegistry> ServerRegistry::fromJson(const OrderedJson& json) {
  const JsonReader reader(json, "ServerRegistry");
  auto registry = std::make_unique<ServerRegistry>(
      reader.text("deviceId"), reader.text("clientName"), reader.text("clientVersion"),
      reader.text("device"), reader.text("deviceName"), reader.textOr("osVersion", {}));
  if (const OrderedJson* servers = reader.optionalArray("servers")) {
    for (const OrderedJson& entry : *servers) {
      std::shared_ptr<ServerProfile> profile = ServerProfile::fromJson(entry);
      // The profile keeps the address of the heap object, which stays the same when the unique_ptr
      // is returned.
      profile->tieToRegistry(*registry);
      registry->file(std::move(profile));
    }
  }
  const std::optional<QString> storedCurrent = reader.optionalText("currentServerId");
  // Only a sign-out writes null beside stored servers; older registries name a current one or
  // leave the member out.
  const bool signedOut = json.contains("currentServerId") && json.at("currentServerId").is_null();
  if (!registry->servers_.empty() && !signedOut) {
    // A stored id is taken as it is, without a check that a profile has it. With servers A and B
    // and no stored id, A becomes current.
    registry->currentServerId = storedCurrent ? storedCurrent : registry->servers_.front()->id();
  }
  return registry;
}

OrderedJson ServerRegistry::toJson() const {
  OrderedJson json = OrderedJson::object();
  json["deviceId"] = jsonOf(deviceId);
  json["clientName"] = jsonOf(clientName);
  json["clientVersion"] = jsonOf(clientVersion);
  json["device"] = jsonOf(device);
  json["deviceName"] = jsonOf(deviceName);
  json["osVersion"] = jsonOf(osVersion);
  // Written even when no server is current, because fromJson tells a null from an absent member.
  json["currentServerId"] = jsonOf(currentServerId);
  OrderedJson servers = OrderedJson::array();
  for (const auto& profile : servers_) servers.push_back(profile->toJson());
  json["servers"] = std::move(servers);
  return json;
}

std::shared_ptr<ServerProfile> ServerRegistry::server(const QString& id) const {
  for (const auto& profile : servers_) {
    if (profile->id() == id) return profile;
  }
  return nullptr;
}

std::shared_ptr<ServerProfile> ServerRegistry::currentProfile() const {
  return currentServerId ? server(*currentServerId) : nullptr;
}

void ServerRegistry::addServer(std::shared_ptr<ServerProfile> profile, bool makeCurrent) {
  // tieToRegistry throws on a second tie, so a profile that has a registry, such as a copy, is
  // filed with its tie unchanged.
  if (profile->registry() == nullptr) {
    profile->tieToRegistry(*this);
  }
  // Copied now because the move below leaves `profile` empty.
  const QString id = profile->id();
  file(std::move(profile));
  if (makeCurrent || currentProfile() == nullptr) {
    currentServerId = id;
  }
  notifyChanged();
}

void ServerRegistry::removeServer(const std::optional<QString>& id) {
  const auto filed = std::find_if(servers_.begin(), servers_.end(),
                                  [&](const auto& entry) { return id && entry->id() == *id; });
  if (filed == servers_.end()) {
    return;
  }
  servers_.erase(filed);
  // The erase came first, so front() is a remaining profile: with A and B filed and A current,
  // removing A makes B current.
  if (currentServerId == id) {
    currentServerId = servers_.empty() ? std::nullopt : std::optional<QString>(servers_.front()->id());
  }
  notifyChanged();
}

void ServerRegistry::signOut() {
  currentServerId.reset();
  notifyChanged();
}

std::shared_ptr<ServerProfile> ServerRegistry::signedOutProfile() const {
  return currentProfile() == nullptr && !servers_.empty() ? servers_.back() : nullptr;
}

void ServerRegistry::file(std::shared_ptr<ServerProfile> profile) {
  const auto filed = std::find_if(servers_.begin(), servers_.end(),
                                  [&](const auto& entry) { return entry->id() == profile->id(); });
  // Code that still holds the replaced profile keeps that object alive through its own shared_ptr.
  if (filed != servers_.end()) {
    *filed = std::move(profile);
  } else {
    servers_.push_back(std::move(profile));
  }
}

void ServerRegistry::notifyChanged() const {
  if (onChanged) onChanged();
}

void ServerRegistry::notifyHostSwitched(const HostSwitchedEvent& event) const {
  if (onHostSwitched) onHostSwitched(event);
}

}  // namespace lirafon
