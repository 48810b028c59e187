#pragma once

#include <QString>

#include "core/records/row_reader.h"

namespace lirafon {

// One playlist membership (table song_list_relation).
struct PlaylistSongRelation {
  QString playlistId;
  QString playlistName;
  QString songId;
  QString songTitle;
  qint64 listIndex = 0;
  QString removeId;

  // song_list_id, song_list_name, song_id, song_title, list_index, remove_id.
  RowMap toMap() const;
  // Every column must be present.
  static PlaylistSongRelation fromMap(const RowMap& row);
};

PlaylistSongRelation playlistSongRelationFromRow(const RowMap& row);
// The row's remove_id; it must be a text.
QString removeIdFromRow(const RowMap& row);

}  // namespace lirafon
