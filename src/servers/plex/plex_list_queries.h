#pragma once

#include <QString>

#include "servers/http_request.h"
#include "servers/music_service.h"

namespace lirafon {

// The queries of the Plex list requests, in the order the server is sent them. Pure, so that
// no braced list lives across a suspension of the service's coroutines.

// Artists ("type" 8) from `start`, 500 at a time.
QueryItems plexArtistPageQuery(const ArtistQuery& query, qint64 start, int pageSize);
// Albums ("type" 9); a page size of 0 asks for 1000.
QueryItems plexAlbumListQuery(const AlbumQuery& query);
// Tracks ("type" 10).
QueryItems plexSongListQuery(const SongQuery& query);
QueryItems plexFolderQuery(int page, const std::optional<QString>& parentId, int pageSize);
// The tracks of one section, one at a time: the answer's total is the track count.
QueryItems plexTrackCountQuery();
QueryItems plexPageQuery(qint64 start, int pageSize);
// The flags of a single item, and of a single album or artist.
QueryItems plexItemDetailsQuery();
QueryItems plexAlbumDetailsQuery();

// Sort options as Plex words with their direction ("addedAt:desc"), joined by ",".
QString plexSortText(const QList<SortOption>& sort);
// A rating as the server's filter writes it: always with a fraction ("8.0", "8.5").
QString plexRatingText(double rating);

}  // namespace lirafon
