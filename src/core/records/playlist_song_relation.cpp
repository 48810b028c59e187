#include "core/records/playlist_song_relation.h"

#include "core/records/row_value.h"

namespace lirafon {

RowMap PlaylistSongRelation::toMap() const {
  return rowMapOf({
      {QStringLiteral("song_list_id"), playlistId},
      {QStringLiteral("song_list_name"), playlistName},
      {QStringLiteral("song_id"), songId},
      {QStringLiteral("song_title"), songTitle},
      {QStringLiteral("list_index"), listIndex},
      {QStringLiteral("remove_id"), removeId},
  });
}

PlaylistSongRelation PlaylistSongRelation::fromMap(const RowMap& row) {
  const RowReader r(row, "song_list_relation");
  PlaylistSongRelation relation;
  relation.playlistId = r.text(QStringLiteral("song_list_id"));
  relation.playlistName = r.text(QStringLiteral("song_list_name"));
  relation.songId = r.text(QStringLiteral("song_id"));
  relation.songTitle = r.text(QStringLiteral("song_title"));
  relation.listIndex = r.integer(QStringLiteral("list_index"));
  relation.removeId = r.text(QStringLiteral("remove_id"));
  return relation;
}

PlaylistSongRelation playlistSongRelationFromRow(const RowMap& row) {
  return PlaylistSongRelation::fromMap(row);
}

QString removeIdFromRow(const RowMap& row) {
  return RowReader(row, "song_list_relation").text(QStringLiteral("remove_id"));
}

}  // namespace lirafon
