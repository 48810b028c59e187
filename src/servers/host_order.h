#pragma once

#include <QList>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/registry/host_info.h"

namespace lirafon {

class MusicService;

// Stores the lines of the service's server in the given order, the address in use staying in
// use: the current host index follows it to its new place, and the registry is saved. False,
// changing nothing, when the list lacks the address in use. No host switch is announced: the
// address in use stays the same, whichever place it now has.
bool applyHostOrder(MusicService& service, const QList<HostInfo>& hosts);

// Makes `host` the address in use, with the lines stored in the given order: the address is
// probed first (unless it already is the one in use), and only an answer changes anything. On
// success the host switch is announced (main host exactly for the first line) and the registry
// saved. False, changing nothing, when the host is not in the list or does not answer. The
// service is held for the whole probe.
QCoro::Task<bool> switchToHost(std::shared_ptr<MusicService> service, HostInfo host, QList<HostInfo> hosts);

}  // namespace lirafon
