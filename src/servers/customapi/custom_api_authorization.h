#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace lirafon {

// Whether a request to the address may carry the user's authentication: over https, or over
// plain http only to this machine or a local network, where no stranger's network lies between.
bool mayCarryAuthentication(const QUrl& address);

// The Authorization value of a custom API request to `address`: the user's authentication where
// it may go (see mayCarryAuthentication). Where it may not, none: the request goes without it;
// the first time in the run for that origin a warning is logged and an
// AuthenticationWithheldEvent tells the user why.
std::optional<QString> authorizationFor(const QUrl& address, const std::optional<QString>& authentication);

}  // namespace lirafon
