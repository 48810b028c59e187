#include "servers/host_order.h"

#include "core/registry/server_registry.h"
#include "servers/music_service.h"

namespace lirafon {

namespace {

void storeHosts(MusicService& service, const QList<HostInfo>& hosts, qsizetype current) {
  service.profile()->hosts() = hosts;
  service.setCurrentHostIndex(static_cast<int>(current));
}

void saveRegistryOf(const MusicService& service) {
  if (const ServerRegistry* registry = service.profile()->registry()) {
    registry->notifyChanged();
  }
}

}  // namespace

bool applyHostOrder(MusicService& service, const QList<HostInfo>& hosts) {
  const qsizetype inUse = hosts.indexOf(HostInfo{service.currentHostUrl()});
  if (inUse < 0) {
    return false;
  }
  storeHosts(service, hosts, inUse);
  saveRegistryOf(service);
  return true;
}

QCoro::Task<bool> switchToHost(std::shared_ptr<MusicService> service, HostInfo host, QList<HostInfo> hosts) {
  const qsizetype position = hosts.indexOf(host);
  if (position < 0) {
    co_return false;
  }
  if (host.url != service->currentHostUrl()) {
    auto probing = service->ping(host.url);
    const bool answered = co_await probing;
    if (!answered) {
      co_return false;
    }
  }
  storeHosts(*service, hosts, position);
  if (const ServerRegistry* registry = service->profile()->registry()) {
    registry->notifyHostSwitched(HostSwitchedEvent{.isMainHost = position == 0});
  }
  saveRegistryOf(*service);
  co_return true;
}

}  // namespace lirafon
