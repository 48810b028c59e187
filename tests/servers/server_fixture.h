#pragma once

#include <QStringList>

#include <memory>

#include "core/registry/server_registry.h"

namespace lirafon::testing {

inline ServerCredentials credentials(const QString& username, const QString& password) {
  ServerCredentials made;
  made.username = username;
  made.password = password;
  return made;
}

inline std::unique_ptr<ServerRegistry> makeRegistry() {
  return std::make_unique<ServerRegistry>("device-id-24", "Lirafon", "1.2.3", "MacBookPro",
                                          "studio-mac", "18,3");
}

inline std::shared_ptr<ServerProfile> makeProfile(MusicServerType kind, const QStringList& hosts,
                                                  ServerCredentials login = credentials("alice", "pw")) {
  ServerProfileInit init;
  init.serverType = kind;
  init.credentials.push_back(std::move(login));
  for (const QString& host : hosts) {
    init.hosts.append(HostInfo{host, true});
  }
  return ServerProfile::create(std::move(init));
}

// A profile of `kind` listed in `registry` and made current.
inline std::shared_ptr<ServerProfile> addProfile(ServerRegistry& registry, MusicServerType kind,
                                                 const QStringList& hosts,
                                                 ServerCredentials login = credentials("alice", "pw")) {
  auto profile = makeProfile(kind, hosts, std::move(login));
  registry.addServer(profile, true);
  return profile;
}

}  // namespace lirafon::testing
