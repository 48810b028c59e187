#pragma once

#include <QStringList>

#include "core/registry/plex_resource.h"

namespace lirafon {

// The base addresses of a Plex server resource in the order fail-over should try them, each
// ending with "/": local https, local http, remote https, remote http, relay https, relay
// http. Every connection contributes its `uri` as the https address and its `httpUrl` as the
// http one; a connection with `relay` set is a relay, else one with `local` set is local, else
// it is remote. A resource the account does not own gives no local connection. A plain-http
// address that would expose the token (see exposesPlexToken) is left out. Duplicates stay.
QStringList plexConnectionCandidates(const PlexResource& resource);

}  // namespace lirafon
