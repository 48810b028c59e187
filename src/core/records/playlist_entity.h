#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/records/playlist.h"
#include "core/records/row_reader.h"
#include "core/records/song_entity.h"

namespace lirafon {

// A playlist as a row of the table song_list.
struct PlaylistEntity : Playlist {
  std::optional<QString> syncId;
  // Not stored.
  QList<SongEntity> songs;

  PlaylistEntity() = default;
  explicit PlaylistEntity(const Playlist& playlist, std::optional<QString> syncId = std::nullopt);

  static PlaylistEntity fromPlaylist(const Playlist& playlist);

  // The 9 columns of song_list (its song count column is spelled "songCount").
  RowMap toMap() const;
  static PlaylistEntity fromMap(const RowMap& row);
};

PlaylistEntity playlistEntityFromPlaylist(const Playlist& playlist);
PlaylistEntity playlistEntityFromRow(const RowMap& row);

}  // namespace lirafon
