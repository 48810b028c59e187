#pragma once

#include <memory>
#include <utility>

#include "core/registry/server_registry.h"
#include "servers/server_manager.h"
#include "servers/unavailable_kind_service.h"

namespace lirafon {

// The library answers from its file for a mirrored profile; the service only has to be current
// (a read that asks it anyway fails and falls back, as offline).
inline void makeMirroredServiceCurrent(ServerRegistry& registry) {
  ServerProfileInit init;
  ServerCredentials credentials;
  credentials.username = "bench";
  init.credentials.push_back(credentials);
  init.hosts = {HostInfo{"http://127.0.0.1:9/", true}};
  registry.addServer(ServerProfile::create(std::move(init)), true);
  ServerManager::instance().setServiceFactory([](std::shared_ptr<ServerProfile> profile, HttpClient& client) {
    return std::make_shared<UnavailableKindService>(MusicServerType::subsonic, std::move(profile), client);
  });
  ServerManager::instance().attachRegistry(registry);
}

}  // namespace lirafon
