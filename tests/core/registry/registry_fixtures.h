#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

#include "core/registry/server_registry.h"

namespace lirafon::testing {

// A credential record with every member set, secrets included, marked by `tag`.
ServerCredentials fullCredentials(const QString& username, const QString& tag);

// A Plex resource with one connection; its access token is "access-" + tag.
PlexResource plexResource(const QString& clientIdentifier, const QString& tag);

// A registry with one profile of every optional member and secrets marked "s1", and a second,
// plain Subsonic profile. The first is current.
std::unique_ptr<ServerRegistry> fullRegistry();

OrderedJson parsed(const char* text);

}  // namespace lirafon::testing
