#pragma once

#include <QString>

#include "core/enums.h"

namespace lirafon {

// The word with which each kind asks its server to sort by a field.
QString subsonicSortWord(Sort field);
QString navidromeSortWord(Sort field);
// Jellyfin and Emby.
QString jellyfinSortWord(Sort field);
QString audioStationSortWord(Sort field);
QString plexSortWord(Sort field);
QString sortWordOf(MusicServerType kind, Sort field);

// The direction word: "ASC"/"DESC" (Navidrome, Audio Station), "Ascending"/"Descending"
// (Jellyfin, Emby), ":asc"/":desc" (Plex, appended to the field word). Subsonic's words imply
// their order: the empty text.
QString sortOrderWordOf(MusicServerType kind, ListSortOrder order);

}  // namespace lirafon
