/*
 * Keeps an on-screen copy of the current server's hosts, each under a key, beside the list in the
 * server's profile. Adding, deleting and editing change both copies, have the registry announce
 * the change and then emit `changed`; dragging alters only the screen copy until the order is
 * committed or passed along with a host switch. The address in use is asked of the current service
 * each time and not held here, so task and host-switch events need only emit `changed`.
 */
#include "app/notifiers/connection_lines_notifier.h"

#include <QPointer>

#include <algorithm>

#include "core/background_task_event.h"
#include "core/event_bus.h"
#include "core/registry/host_switched_event.h"
#include "core/registry/server_profile.h"
#include "core/registry/server_registry.h"
#include "core/settings/app_settings.h"
#include "servers/host_order.h"
#include "servers/music_service.h"
#include "servers/server_manager.h"

namespace lirafon {
namespace {

// Gives -1 for a key no line holds, which moveHost takes as a reason to leave the order alone.
qsizetype indexOfKey(const ConnectionLinesNotifier::Lines& lines, int key) {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i].first == key) {
      return i;
    }
  }
  return -1;
}

// The registry is reached through the profile; when the profile names none, nothing is announced.
void saveRegistryOf(const MusicService& service) {
  if (const ServerRegistry* registry = service.profile()->registry()) {
    registry->notifyChanged();
  }
}

}  // namespace

ConnectionLinesNotifier::ConnectionLinesNotifier(QObject* parent)
    : ConnectionLinesNotifier(ServerManager::instance(), parent) {}

// Members initialise in declaration order: linesOf draws keys from nextKey_, which therefore has
// to stay declared before lines_.
ConnectionLinesNotifier::ConnectionLinesNotifier(ServerManager& servers, QObject* parent)
    : QObject(parent), servers_(servers), lines_(linesOf(appSettings().serverRegistry().get())) {
  // The event's active flag is not looked at, so the end of such a task refreshes the lines as its
  // start does.
  appEventBus().subscribe<BackgroundTaskEvent>(this, [this](const BackgroundTaskEvent& event) {
    if (event.type == BackgroundTaskType::connectServer || event.type == BackgroundTaskType::loadingData) {
      emit changed();
    }
  });
  appEventBus().subscribe<HostSwitchedEvent>(this, [this](const HostSwitchedEvent&) { emit changed(); });
}

ConnectionLinesNotifier::Line ConnectionLinesNotifier::newLine(const HostInfo& host) {
  return {nextKey_++, host};
}

// Keys go on counting rather than restart: after lines with keys 0 to 2, a reload of three hosts
// gives 3 to 5, so a key remembered from before matches nothing.
ConnectionLinesNotifier::Lines ConnectionLinesNotifier::linesOf(const ServerRegistry* registry) {
  Lines lines;
  const std::shared_ptr<ServerProfile> profile = registry ? registry->currentProfile() : nullptr;
  if (profile) {
    for (const HostInfo& host : profile->hosts()) {
      lines.append(newLine(host));
    }
  }
  return lines;
}

void ConnectionLinesNotifier::reload(const ServerRegistry* registry) {
  lines_ = linesOf(registry);
  emit changed();
}

QList<HostInfo> ConnectionLinesNotifier::hosts() const {
  QList<HostInfo> hosts;
  for (const auto& line : lines_) {
    hosts.append(line.second);
  }
  return hosts;
}

QString ConnectionLinesNotifier::hostInUse() const {
  const std::shared_ptr<MusicService> service = servers_.currentService();
  return service ? service->currentHostUrl() : QString();
}

// Dragging A over C in [A, B, C] moves index 0 to 2 and gives [B, C, A]. An unknown key, or a line
// over itself, leaves the order as it is but still emits `changed`.
bool ConnectionLinesNotifier::moveHost(int draggedKey, int targetKey) {
  const qsizetype from = indexOfKey(lines_, draggedKey);
  const qsizetype to = indexOfKey(lines_, targetKey);
  if (from >= 0 && to >= 0 && from != to) {
    lines_.move(from, to);
  }
  emit changed();
  return true;
}

// The dragged key goes unused because the whole order shown is handed over.
void ConnectionLinesNotifier::commitHostOrder(int) {
  if (const std::shared_ptr<MusicService> service = servers_.currentService()) {
    applyHostOrder(*service, hosts());
  }
}

bool ConnectionLinesNotifier::deleteHost(const QString& url) {
  const std::shared_ptr<MusicService> service = servers_.currentService();
  if (!service || service->profile()->hosts().size() <= 1 || url == service->currentHostUrl()) {
    return false;
  }
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    if (!lines_[i].second.canModify || lines_[i].second.url != url) {
      continue;
    }
    // Read before the removal, while the index still fits the list. With [A, B, C] and C in use at
    // 2, deleting A leaves [B, C] and the index becomes 1; an address not found falls back to 0.
    const QString inUse = service->currentHostUrl();
    lines_.removeAt(i);
    QList<HostInfo>& hosts = service->profile()->hosts();
    hosts.removeOne(HostInfo{url});
    // The index of the address in use moves when a line before it goes: without this the
    // server would silently be reached at the line after it.
    service->setCurrentHostIndex(static_cast<int>(std::max<qsizetype>(0, hosts.indexOf(HostInfo{inUse}))));
    saveRegistryOf(*service);
    emit changed();
    return true;
  }
  return false;
}

bool ConnectionLinesNotifier::addHost(const QString& url) {
  const std::shared_ptr<MusicService> service = servers_.currentService();
  if (!service) {
    return false;
  }
  const std::shared_ptr<ServerProfile>& profile = service->profile();
  // addHostsIfAbsent is not asked for a result: an unchanged host count is what reveals a
  // duplicate, and then neither the lines nor the registry are touched.
  const qsizetype before = profile->hosts().size();
  const HostInfo host{url, true};
  profile->addHostsIfAbsent({host});
  if (profile->hosts().size() == before) {
    return false;
  }
  saveRegistryOf(*service);
  lines_.append(newLine(host));
  emit changed();
  return true;
}

bool ConnectionLinesNotifier::editHost(const QString& oldUrl, const QString& newUrl) {
  const std::shared_ptr<MusicService> service = servers_.currentService();
  if (!service || oldUrl == service->currentHostUrl()) {
    return false;
  }
  const qsizetype line = [&] {
    for (qsizetype i = 0; i < lines_.size(); ++i) {
      if (lines_[i].second.url == oldUrl) {
        return i;
      }
    }
    return qsizetype(-1);
  }();
  if (line < 0) {
    return false;
  }
  // An unchanged address counts as success, and has to be caught before the duplicate check below,
  // which would find the line's own address and refuse.
  if (newUrl == oldUrl) {
    return true;
  }
  QList<HostInfo>& hosts = service->profile()->hosts();
  // Two lines of one address would make the address in use ambiguous for fail-over and for the
  // order kept on screen.
  if (hosts.contains(HostInfo{newUrl})) {
    return false;
  }
  lines_[line].second.url = newUrl;
  // Searched by address and not by line index, because a drag not yet committed can leave the two
  // lists in different orders.
  const qsizetype stored = hosts.indexOf(HostInfo{oldUrl});
  if (stored >= 0) {
    hosts[stored].url = newUrl;
  }
  saveRegistryOf(*service);
  emit changed();
  return true;
}

bool ConnectionLinesNotifier::canSwitchTo(const HostInfo& host) const {
  const std::shared_ptr<MusicService> service = servers_.currentService();
  return service && host.url != service->currentHostUrl();
}

QCoro::Task<bool> ConnectionLinesNotifier::switchHost(HostInfo host) {
  const std::shared_ptr<MusicService> service = servers_.currentService();
  if (!service || host.url == service->currentHostUrl()) {
    co_return false;
  }
  // The notifier can be destroyed while the switch is awaited, so afterwards it is touched only
  // through this guard; the caller gets the result either way.
  const QPointer<ConnectionLinesNotifier> self(this);
  auto switching = switchToHost(service, std::move(host), hosts());
  const bool switched = co_await switching;
  if (self && switched) {
    emit self->changed();
  }
  co_return switched;
}

}  // namespace lirafon
