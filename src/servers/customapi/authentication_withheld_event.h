#pragma once

#include <QString>

namespace lirafon {

// Fired on `appEventBus` the first time in a run that the custom API's authentication was left
// off a request to an address, because it would have crossed the network in the clear.
struct AuthenticationWithheldEvent {
  // The address's scheme, host and port.
  QString origin;
};

}  // namespace lirafon
