#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/records/cover_source.h"
#include "playback/now_playing_sources.h"

namespace lirafon {

class CoverCache;

// The cached cover file of an album, an artist or a song, from the current server or the
// user's own cover service, whichever the custom API settings put first, the other one asked
// when the first gives nothing (a song's cover only ever comes from the server). The address is
// the one the file came from, or the one tried last; both are none without a current server.
// With `forceRefresh` each address's cache entry is dropped before it is fetched. Never throws.
QCoro::Task<CoverFile> fetchCoverFile(CoverSource source, bool forceRefresh = false);
// The same over a cache of the caller's.
QCoro::Task<CoverFile> fetchCoverFileIn(std::shared_ptr<CoverCache> cache, CoverSource source, bool forceRefresh);

// The User-Agent the cover service is asked with.
extern const QString kCoverServiceUserAgent;

}  // namespace lirafon
