#include "core/records/artist_entity.h"

#include "core/records/printed_form.h"
#include "core/records/row_value.h"
#include "core/records/stored_value.h"

namespace lirafon {
namespace {

template <typename T>
std::optional<QString> printedOrNull(const std::optional<T>& value) {
  return value ? std::optional(printedValue(*value)) : std::nullopt;
}

QString dateTextOrEmpty(const std::optional<QDateTime>& value) {
  return value ? storedDateText(*value) : QString();
}

}  // namespace

ArtistEntity::ArtistEntity(const Artist& artist, std::optional<QString> syncId)
    : Artist(artist), syncId(std::move(syncId)) {}

ArtistEntity ArtistEntity::fromArtist(const Artist& artist, std::optional<QString> syncId) {
  return ArtistEntity(artist, std::move(syncId));
}

RowMap ArtistEntity::toMap() const {
  return rowMapOf({
      {QStringLiteral("_id"), variantOf(id)},
      {QStringLiteral("name"), name},
      {QStringLiteral("biography"), variantOf(biography)},
      {QStringLiteral("album_count"), albumCount},
      {QStringLiteral("song_count"), variantOf(songCount)},
      {QStringLiteral("play_count"), variantOf(playCount)},
      {QStringLiteral("rating"), variantOf(rating)},
      {QStringLiteral("size"), variantOf(size)},
      {QStringLiteral("artist_image_url"), variantOf(artistImageUrl)},
      {QStringLiteral("index_type"), indexType},
      {QStringLiteral("play_date"), storedDateOrNull(playDate)},
      {QStringLiteral("starred"), storedDateOrNull(starred)},
      {QStringLiteral("sync_id"), variantOf(syncId)},
  });
}

ArtistEntity ArtistEntity::fromMap(const RowMap& row) {
  const RowReader r(row, "artist");
  ArtistEntity a;
  a.id = r.optionalText(QStringLiteral("_id"));
  a.name = r.text(QStringLiteral("name"));
  a.biography = r.optionalText(QStringLiteral("biography"));
  a.albumCount = r.integer(QStringLiteral("album_count"));
  a.songCount = r.optionalInteger(QStringLiteral("song_count"));
  a.playCount = r.optionalInteger(QStringLiteral("play_count"));
  a.rating = r.optionalInteger(QStringLiteral("rating"));
  a.size = r.optionalReal(QStringLiteral("size"));
  a.artistImageUrl = r.optionalText(QStringLiteral("artist_image_url"));
  a.indexType = r.text(QStringLiteral("index_type"));
  a.playDate = r.date(QStringLiteral("play_date"));
  a.starred = r.date(QStringLiteral("starred"));
  a.syncId = r.optionalText(QStringLiteral("sync_id"));
  return a;
}

TextMap ArtistEntity::toStringMap() const {
  return {
      {QStringLiteral("_id"), id.value_or(QString())},
      {QStringLiteral("name"), name},
      {QStringLiteral("biography"), biography.value_or(QString())},
      {QStringLiteral("album_count"), QString::number(albumCount)},
      {QStringLiteral("song_count"), printedOrNull(songCount)},
      {QStringLiteral("play_count"), printedOrNull(playCount)},
      {QStringLiteral("rating"), printedOrNull(rating)},
      {QStringLiteral("size"), printedOrNull(size)},
      {QStringLiteral("artist_image_url"), artistImageUrl.value_or(QString())},
      {QStringLiteral("index_type"), indexType},
      {QStringLiteral("play_date"), dateTextOrEmpty(playDate)},
      {QStringLiteral("starred"), dateTextOrEmpty(starred)},
  };
}

ArtistEntity artistEntityFromArtist(const Artist& artist) {
  return ArtistEntity::fromArtist(artist);
}

ArtistEntity artistEntityFromRow(const RowMap& row) {
  return ArtistEntity::fromMap(row);
}

bool compareByIndexType(const ArtistEntity& a, const ArtistEntity& b) {
  return a.indexType < b.indexType;
}

}  // namespace lirafon
