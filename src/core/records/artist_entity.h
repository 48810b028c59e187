#pragma once

#include <QString>

#include <optional>

#include "core/records/artist.h"
#include "core/records/row_reader.h"
#include "core/records/text_map.h"

namespace lirafon {

// An artist as a row of the table artist.
struct ArtistEntity : Artist {
  std::optional<QString> syncId;

  ArtistEntity() = default;
  // A copy of every field, similarArtists included.
  explicit ArtistEntity(const Artist& artist, std::optional<QString> syncId = std::nullopt);

  static ArtistEntity fromArtist(const Artist& artist, std::optional<QString> syncId = std::nullopt);

  // The 13 columns of the table artist; similarArtists is not stored.
  RowMap toMap() const;
  static ArtistEntity fromMap(const RowMap& row);
  // The artist as texts for a page route: 12 keys, "_id" ... "starred" (no sync_id).
  TextMap toStringMap() const;
};

ArtistEntity artistEntityFromArtist(const Artist& artist);
ArtistEntity artistEntityFromRow(const RowMap& row);
// Orders by indexType, comparing UTF-16 code units.
bool compareByIndexType(const ArtistEntity& a, const ArtistEntity& b);

}  // namespace lirafon
