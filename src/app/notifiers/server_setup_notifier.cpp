#include "app/notifiers/server_setup_notifier.h"

#include "core/registry/server_registry.h"
#include "core/settings/app_settings.h"

namespace lirafon {
namespace {

bool noServerStored() {
  const std::shared_ptr<ServerRegistry>& registry = appSettings().serverRegistry();
  return !registry || registry->servers().empty();
}

}  // namespace

ServerSetupNotifier::ServerSetupNotifier(QObject* parent) : FlagNotifier(noServerStored(), parent) {}

}  // namespace lirafon
