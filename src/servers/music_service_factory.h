#pragma once

#include <memory>

#include "servers/music_service.h"

namespace lirafon {

// A new service of the profile's kind on `httpClient`: host index 0, not connected. Kinds this
// build does not carry yet get an UnavailableKindService.
std::shared_ptr<MusicService> createMusicService(std::shared_ptr<ServerProfile> profile,
                                                 HttpClient& httpClient);

}  // namespace lirafon
