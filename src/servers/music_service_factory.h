#pragma once

#include <memory>

#include "servers/music_service.h"

namespace lirafon {

// A new service of the profile's kind on `httpClient`: host index 0, not connected. A kind value
// outside the enumeration gets an UnavailableKindService.
std::shared_ptr<MusicService> createMusicService(std::shared_ptr<ServerProfile> profile,
                                                 HttpClient& httpClient);

}  // namespace lirafon
