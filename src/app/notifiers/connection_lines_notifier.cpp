#include "app/notifiers/connection_lines_notifier.h"

#include "core/background_task_event.h"
#include "core/event_bus.h"
#include "core/registry/host_switched_event.h"
#include "core/registry/server_profile.h"
#include "core/registry/server_registry.h"
#include "core/settings/app_settings.h"

namespace lirafon {
namespace {

ConnectionLinesNotifier::Lines currentLines() {
  ConnectionLinesNotifier::Lines lines;
  const std::shared_ptr<ServerRegistry>& registry = appSettings().serverRegistry();
  const std::shared_ptr<ServerProfile> profile = registry ? registry->currentProfile() : nullptr;
  if (profile) {
    for (const HostInfo& host : profile->hosts()) {
      lines.append({host.url, host});
    }
  }
  return lines;
}

}  // namespace

ConnectionLinesNotifier::ConnectionLinesNotifier(QObject* parent) : QObject(parent), lines_(currentLines()) {
  appEventBus().subscribe<BackgroundTaskEvent>(this, [this](const BackgroundTaskEvent& event) {
    if (event.type == BackgroundTaskType::connectServer || event.type == BackgroundTaskType::loadingData) {
      emit changed();
    }
  });
  appEventBus().subscribe<HostSwitchedEvent>(this, [this](const HostSwitchedEvent&) { emit changed(); });
}

}  // namespace lirafon
