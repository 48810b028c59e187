#include "ui/library/library_capabilities.h"

#include "servers/music_service.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

const MusicService* current() {
  // The manager keeps the service alive; the tests below only read it.
  return ServerManager::instance().currentService().get();
}

bool isDirect(const MusicService* service) {
  return service->isDirectMode();
}

}  // namespace

bool isLibrarySearchAvailable(const MusicService* service) {
  if (service == nullptr) {
    return false;
  }
  return !isDirect(service) || service->serverType() != MusicServerType::subsonic;
}

bool isAlbumFilterAvailable(const MusicService* service) {
  if (service == nullptr) {
    return false;
  }
  const MusicServerType kind = service->serverType();
  return !isDirect(service) || (kind != MusicServerType::subsonic && kind != MusicServerType::audioStation);
}

bool isDecadeFilterAvailable(const MusicService* service) {
  if (service == nullptr) {
    return false;
  }
  const MusicServerType kind = service->serverType();
  return !isDirect(service) || kind == MusicServerType::jellyfin || kind == MusicServerType::emby;
}

bool isAlbumTypeFilterAvailable(const MusicService* service) {
  return service == nullptr || !isDirect(service);
}

QSet<SortType> supportedAlbumSorts(const MusicService* service) {
  QSet<SortType> sorts;
  for (int value = static_cast<int>(SortType::addTimeAsc); value <= static_cast<int>(SortType::idDesc); ++value) {
    sorts.insert(static_cast<SortType>(value));
  }
  if (service != nullptr && isDirect(service) && service->serverType() == MusicServerType::subsonic) {
    for (const SortType left : {SortType::addTimeAsc, SortType::nameDesc, SortType::artistDesc,
                                SortType::publishTimeAsc, SortType::publishTimeDesc}) {
      sorts.remove(left);
    }
  }
  return sorts;
}

bool isLibrarySearchAvailable() {
  return isLibrarySearchAvailable(current());
}

bool isAlbumFilterAvailable() {
  return isAlbumFilterAvailable(current());
}

bool isDecadeFilterAvailable() {
  return isDecadeFilterAvailable(current());
}

bool isAlbumTypeFilterAvailable() {
  return isAlbumTypeFilterAvailable(current());
}

QSet<SortType> supportedAlbumSorts() {
  return supportedAlbumSorts(current());
}

MusicServerType currentServerType() {
  const MusicService* service = current();
  return service != nullptr ? service->serverType() : MusicServerType::subsonic;
}

}  // namespace lirafon
