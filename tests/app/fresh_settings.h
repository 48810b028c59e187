#pragma once

#include <memory>

#include "core/registry/server_registry.h"
#include "core/settings/app_settings.h"
#include "servers/server_manager.h"

namespace lirafon::testing {

// Default settings with an empty server registry, which the process's server manager holds
// instead of an earlier test's: a lifecycle event from a shown window may make the connection
// monitor ask it for the current server at any time.
inline void useFreshSettings() {
  appSettings() = AppSettings();
  appSettings().serverRegistry() = std::make_shared<ServerRegistry>("dev", "Lirafon", "1", "Book", "desk");
  ServerManager::instance().attachRegistry(*appSettings().serverRegistry());
}

}  // namespace lirafon::testing
