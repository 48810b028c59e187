#pragma once

#include <QString>

#include "core/enums.h"
#include "servers/http_request.h"
#include "servers/music_service.h"

namespace lirafon {

// The address of a Subsonic media method ("getCoverArt", "stream") under `hostUrl`, its query
// encoded in the order given. Builds the text only.
QString subsonicMediaUrl(const QString& hostUrl, const QString& method, const QueryItems& query);

// The parameters of a stream address: "id", "format" ("raw" when the quality or the format is
// origin, else the format's name) and "maxBitRate" ("0" for origin, then 320, 192, 128, 256 and,
// for an unknown quality, 192).
QueryItems subsonicStreamParameters(const QString& songId, AudioFormat format, AudioQuality quality);

// The parameters of "star" and "unstar": "id" (a song), "albumId" and "artistId", each only when
// given.
QueryItems subsonicStarParameters(const StarTarget& target);

}  // namespace lirafon
