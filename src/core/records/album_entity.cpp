#include "core/records/album_entity.h"

#include "core/records/printed_form.h"
#include "core/records/row_value.h"
#include "core/records/stored_value.h"

namespace lirafon {
namespace {

std::optional<QString> joinedOrNone(const QStringList& items) {
  return items.isEmpty() ? std::nullopt : std::optional(items.join('/'));
}

}  // namespace

AlbumEntity::AlbumEntity(const Album& album, std::optional<QString> syncId,
                         std::optional<QString> cachedCoverArtPath,
                         std::optional<QString> cachedCoverArtMd5)
    : Album(album),
      cachedCoverArtPath(std::move(cachedCoverArtPath)),
      cachedCoverArtMd5(std::move(cachedCoverArtMd5)),
      syncId(std::move(syncId)) {}

AlbumEntity AlbumEntity::fromAlbum(const Album& album, std::optional<QString> syncId) {
  return AlbumEntity(album, std::move(syncId));
}

RowMap AlbumEntity::toMap() const {
  return rowMapOf({
      {QStringLiteral("_id"), variantOf(id)},
      {QStringLiteral("title"), title},
      {QStringLiteral("artist"), storedListText(artists)},
      {QStringLiteral("album_artist"), storedListOrNull(albumArtists)},
      {QStringLiteral("year"), year},
      {QStringLiteral("cover_art_id"), coverArtId},
      {QStringLiteral("rating"), rating},
      {QStringLiteral("starred"), storedDateOrNull(starred)},
      {QStringLiteral("duration"), duration},
      {QStringLiteral("create_time"), storedDateText(createdTime)},
      {QStringLiteral("artist_id"), storedListText(artistIds)},
      {QStringLiteral("album_artist_id"), storedListOrNull(albumArtistIds)},
      {QStringLiteral("song_count"), songCount},
      {QStringLiteral("cached_cover_art_path"), variantOf(cachedCoverArtPath)},
      {QStringLiteral("cached_cover_art_md5"), variantOf(cachedCoverArtMd5)},
      {QStringLiteral("title_alpha"), variantOf(titleAlpha)},
      {QStringLiteral("artist_alpha"), variantOf(artistAlpha)},
      {QStringLiteral("sync_id"), variantOf(syncId)},
  });
}

AlbumEntity AlbumEntity::fromMap(const RowMap& row) {
  const RowReader r(row, "album");
  AlbumEntity a;
  a.id = r.optionalText(QStringLiteral("_id"));
  a.title = r.text(QStringLiteral("title"));
  a.artists = r.list(QStringLiteral("artist"));
  a.albumArtists = r.list(QStringLiteral("album_artist"));
  a.year = r.integer(QStringLiteral("year"));
  a.coverArtId = r.text(QStringLiteral("cover_art_id"));
  a.rating = r.real(QStringLiteral("rating"), 0.0);
  a.starred = r.date(QStringLiteral("starred"));
  a.duration = r.integer(QStringLiteral("duration"));
  a.createdTime = r.date(QStringLiteral("create_time")).value_or(QDateTime::currentDateTime());
  a.artistIds = r.list(QStringLiteral("artist_id"));
  a.albumArtistIds = r.list(QStringLiteral("album_artist_id"));
  a.songCount = r.integer(QStringLiteral("song_count"));
  a.cachedCoverArtPath = r.optionalText(QStringLiteral("cached_cover_art_path"));
  a.cachedCoverArtMd5 = r.optionalText(QStringLiteral("cached_cover_art_md5"));
  a.syncId = r.optionalText(QStringLiteral("sync_id"));
  a.computeSortKeys();
  return a;
}

QString AlbumEntity::artistText() const {
  return artists.join('/');
}

QString AlbumEntity::artistIdText() const {
  return artistIds.join('/');
}

std::optional<QString> AlbumEntity::albumArtistText() const {
  return joinedOrNone(albumArtists);
}

std::optional<QString> AlbumEntity::albumArtistIdText() const {
  return joinedOrNone(albumArtistIds);
}

QString AlbumEntity::toString() const {
  return PrintedForm(QStringLiteral("Album"))
      .field("id", id)
      .field("title", title)
      .field("artist", artists)
      .field("year", year)
      .field("coverArtId", coverArtId)
      .field("duration", duration)
      .field("createdTime", createdTime)
      .field("artistId", artistIds)
      .field("songCount", songCount)
      .field("cachedCoverArtPath", cachedCoverArtPath)
      .text();
}

AlbumEntity albumEntityFromRow(const RowMap& row) {
  return AlbumEntity::fromMap(row);
}

}  // namespace lirafon
