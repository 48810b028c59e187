#include "app/notifiers/server_setup_notifier.h"

#include "core/registry/server_registry.h"
#include "core/settings/app_settings.h"

namespace lirafon {
namespace {

// After a sign-out the servers stay stored with none current: the login page shows again.
bool noCurrentServer() {
  const std::shared_ptr<ServerRegistry>& registry = appSettings().serverRegistry();
  return !registry || registry->currentProfile() == nullptr;
}

}  // namespace

ServerSetupNotifier::ServerSetupNotifier(QObject* parent) : FlagNotifier(noCurrentServer(), parent) {}

}  // namespace lirafon
