#pragma once

#include <QString>

#include <optional>

#include "core/enums.h"

namespace lirafon {

// The address the user's cover service is asked at: `coverUrl` without one trailing "/", then
// "?artist=" and the artist, and for an album "&album=" and the album (empty when none), both
// encoded as URI components. None when the service address is none, empty or blank.
std::optional<QString> customCoverAddress(const std::optional<QString>& coverUrl, CoverType kind,
                                          const QString& artist, const std::optional<QString>& album);

}  // namespace lirafon
