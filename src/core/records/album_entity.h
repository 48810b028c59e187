#pragma once

#include <QString>

#include <optional>

#include "core/records/album.h"
#include "core/records/row_reader.h"

namespace lirafon {

// An album as a row of the table album.
struct AlbumEntity : Album {
  std::optional<QString> cachedCoverArtPath;
  std::optional<QString> cachedCoverArtMd5;
  std::optional<QString> syncId;

  AlbumEntity() = default;
  // Every field of `album` (its sort keys included).
  explicit AlbumEntity(const Album& album, std::optional<QString> syncId = std::nullopt,
                       std::optional<QString> cachedCoverArtPath = std::nullopt,
                       std::optional<QString> cachedCoverArtMd5 = std::nullopt);

  static AlbumEntity fromAlbum(const Album& album, std::optional<QString> syncId = std::nullopt);

  // The 18 columns of the table album.
  RowMap toMap() const;
  // Ends with computeSortKeys; the stored keys are not read.
  static AlbumEntity fromMap(const RowMap& row);

  QString artistText() const;
  QString artistIdText() const;
  std::optional<QString> albumArtistText() const;
  std::optional<QString> albumArtistIdText() const;

  // "Album{id, title, artist, year, coverArtId, duration, createdTime, artistId, songCount,
  // cachedCoverArtPath}".
  QString toString() const;
};

AlbumEntity albumEntityFromRow(const RowMap& row);

}  // namespace lirafon
