#pragma once

#include <QString>

#include <optional>

#include "core/records/album.h"
#include "core/records/artist.h"
#include "core/records/json_reader.h"
#include "core/records/playlist.h"
#include "core/records/song.h"
#include "servers/http_headers.h"
#include "servers/http_response.h"

namespace lirafon {

// Navidrome's native answers to records. An item without an id, or with a required member that
// is missing, null or of another type, fails the read with RecordReadError (a list leaves that
// item out, see ListItems); an optional one takes its default. The server leaves out what its
// model marks empty: "starred" of what is no favourite, the counts and size of an artist without
// albums. Dates never fail: one that is absent or no date gives none (or now, where the record
// needs a time).

// An object of "api/song", "api/song/<id>" or of a playlist's tracks.
Song songFromNavidrome(const OrderedJson& object);
// An object of "api/album" or "api/album/<id>"; its two dates are held in UTC.
Album albumFromNavidrome(const OrderedJson& object);
// An object of "api/artist" or "api/artist/<id>".
Artist artistFromNavidrome(const OrderedJson& object);
// An object of "api/playlist" or "api/playlist/<id>".
Playlist playlistFromNavidrome(const OrderedJson& object);
// One "similarArtist" entry of the Subsonic artist-info answer: id, name, album count (0 when
// absent) and image address, under the index "#".
Artist similarArtistFromNavidrome(const OrderedJson& object);

// A song's "lyrics" member (the server's structured lyrics as JSON text) as LRC text: one line
// per entry of the first lyric's "line" list, "<tag> <value>" with a start time (see
// lrcTimeTag), the value alone without one. Blank text or an empty JSON value gives none; text
// that is not JSON, or JSON of another shape, comes back unchanged. Never fails.
std::optional<QString> structuredLyricsToLrc(const std::optional<QString>& text);

// The JSON list of a native list answer; no body is an empty list. Throws RecordReadError for
// any other body.
const OrderedJson& navidromeList(const HttpResponse& response);
// The answer's "X-Total-Count": 0 when absent; RecordReadError when it is not a decimal
// integer.
qint64 navidromeTotalCount(const HttpHeaders& headers);

}  // namespace lirafon
