#pragma once

#include <functional>

#include "servers/unavailable_kind_service.h"

namespace lirafon::testing {

// A service whose ping is a script; everything else is unavailable.
class ScriptedService : public UnavailableKindService {
 public:
  using UnavailableKindService::UnavailableKindService;
  using UnavailableKindService::setConnected;

  std::function<QCoro::Task<bool>()> onPing;
  int pings = 0;

  QCoro::Task<bool> ping(std::optional<QString>) override {
    ++pings;
    if (!onPing) {
      co_return true;
    }
    co_return co_await onPing();
  }
};

}  // namespace lirafon::testing
