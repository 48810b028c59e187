#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/enums.h"

namespace lirafon {

// What a cover is wanted for.
struct CoverSource {
  CoverType kind = CoverType::album;
  QString id;
  // The server's cover-art id; for an artist, the artist's image address.
  QString coverArtId;
  QString albumName;
  QString artistText;

  // The kind, id, album name and artist text joined with "-": the same album and artist give
  // the same key. Never stored.
  QString cacheKey() const;

  bool operator==(const CoverSource&) const = default;
};

// The cover file of a source, none when there is none; may throw.
using CoverFetcher = std::function<QCoro::Task<std::optional<QString>>(CoverSource)>;

// The fetcher cover views use unless given their own; start-up installs the server's cover
// lookup. Without one, covers show their placeholders.
void setCoverFetcher(CoverFetcher fetcher);
const CoverFetcher& coverFetcher();

}  // namespace lirafon
