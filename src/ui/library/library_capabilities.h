#pragma once

#include <QSet>

#include <memory>
#include <optional>

#include "core/enums.h"

namespace lirafon {

class MusicService;

// What the library pages may offer for the current server (none when no server is current):
// the direct-mode flag of the service and its kind decide.
bool isLibrarySearchAvailable();
bool isAlbumFilterAvailable();
bool isDecadeFilterAvailable();
bool isAlbumTypeFilterAvailable();
// The sorts the album sort menu may offer: all twenty, but only add time descending, album name
// and artist for a Subsonic server in direct mode.
QSet<SortType> supportedAlbumSorts();

// The same rules for a given service, none standing for no current server.
bool isLibrarySearchAvailable(const MusicService* service);
bool isAlbumFilterAvailable(const MusicService* service);
bool isDecadeFilterAvailable(const MusicService* service);
bool isAlbumTypeFilterAvailable(const MusicService* service);
QSet<SortType> supportedAlbumSorts(const MusicService* service);

// The kind of the current server; Subsonic when none is current. The entries that follow the
// kind alone read it in any mode.
MusicServerType currentServerType();

}  // namespace lirafon
