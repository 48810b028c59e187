#include "core/records/playlist_entity.h"

#include "core/records/row_value.h"
#include "core/records/stored_value.h"

namespace lirafon {

PlaylistEntity::PlaylistEntity(const Playlist& playlist, std::optional<QString> syncId)
    : Playlist(playlist), syncId(std::move(syncId)) {}

PlaylistEntity PlaylistEntity::fromPlaylist(const Playlist& playlist) {
  return PlaylistEntity(playlist);
}

RowMap PlaylistEntity::toMap() const {
  return rowMapOf({
      {QStringLiteral("_id"), variantOf(id)},
      {QStringLiteral("name"), name},
      {QStringLiteral("songCount"), songCount},
      {QStringLiteral("duration"), duration},
      {QStringLiteral("public"), isPublic ? 1 : 0},
      {QStringLiteral("owner"), owner},
      {QStringLiteral("create_time"), storedDateText(createTime)},
      {QStringLiteral("update_time"), storedDateText(updateTime)},
      {QStringLiteral("sync_id"), variantOf(syncId)},
  });
}

PlaylistEntity PlaylistEntity::fromMap(const RowMap& row) {
  const RowReader r(row, "song_list");
  const QDateTime now = QDateTime::currentDateTime();
  PlaylistEntity p;
  p.id = r.optionalText(QStringLiteral("_id"));
  p.name = r.optionalText(QStringLiteral("name")).value_or(QString());
  p.songCount = r.integer(QStringLiteral("songCount"));
  p.duration = r.integer(QStringLiteral("duration"));
  p.isPublic = r.integerIfAny(QStringLiteral("public")) == 1;
  p.owner = r.optionalText(QStringLiteral("owner")).value_or(QString());
  p.createTime = r.date(QStringLiteral("create_time")).value_or(now);
  p.updateTime = r.date(QStringLiteral("update_time")).value_or(now);
  p.syncId = r.optionalText(QStringLiteral("sync_id"));
  return p;
}

PlaylistEntity playlistEntityFromPlaylist(const Playlist& playlist) {
  return PlaylistEntity::fromPlaylist(playlist);
}

PlaylistEntity playlistEntityFromRow(const RowMap& row) {
  return PlaylistEntity::fromMap(row);
}

}  // namespace lirafon
