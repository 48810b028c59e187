#pragma once

namespace lirafon {

// Host fail-over chose an address of the current server; `isMainHost` when it is the first.
struct HostSwitchedEvent {
  bool isMainHost = false;
};

}  // namespace lirafon
