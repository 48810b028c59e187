#pragma once

#include <QStringList>

#include <optional>

#include "app/routes/route_match.h"
#include "core/records/artist_entity.h"
#include "core/records/page_colors.h"
#include "core/records/page_info.h"
#include "core/records/text_map.h"

namespace lirafon {

// The readers of the pages' query parameters, and the writers that build those queries.

// "_id", "biography", "artist_image_url": none when absent or empty; "name": empty when absent;
// "album_count": 0 when absent or not a number; "song_count", "play_count", "rating" (integers)
// and "size" (a real number): none when absent, blank or not a number; "index_type": "#" when
// absent; "play_date" and "starred": none when absent or not a date.
ArtistEntity artistFromRouteQuery(const RouteParameters& query);
// "backgroundColor", "titleColor", "primaryColor": decimal ARGB texts, none when absent, blank
// or not a number; "isDark": true only for the text "true".
PageColors pageColorsFromRouteQuery(const RouteParameters& query);
// "type", "pageTitle", "pageSubTitle", "id", each empty when absent.
PageInfo pageInfoFromRouteQuery(const RouteParameters& query);
// "songIds": the ids separated by ","; none when absent or empty.
std::optional<QStringList> songIdsFromRouteQuery(const RouteParameters& query);

// A record's text map as query parameters: the null values are left out.
RouteParameters routeQueryOf(const TextMap& map);
RouteParameters routeQueryOf(const PageInfo& info);

}  // namespace lirafon
