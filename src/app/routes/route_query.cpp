/*
 * Converts between the string maps of page addresses and typed records. Small helpers each read
 * one key and turn absent or unparsable text into none, so the record readers can choose a
 * fallback per field. The writers go the other way and return plain text, leaving percent-encoding
 * to the code that builds the address.
 */
#include "app/routes/route_query.h"

#include "core/records/stored_value.h"

namespace lirafon {
namespace {

std::optional<QString> nonEmpty(const RouteParameters& query, const QString& key) {
  // An absent key reads as an empty text, so both cases end as none.
  const QString value = query.value(key);
  return value.isEmpty() ? std::nullopt : std::optional(value);
}

std::optional<qint64> integerOf(const RouteParameters& query, const QString& key) {
  bool ok = false;
  // The whole text must be an integer: " 12 " gives 12, while "12.5" and "12a" give none.
  const qint64 value = query.value(key).trimmed().toLongLong(&ok);
  return ok ? std::optional(value) : std::nullopt;
}

std::optional<double> realOf(const RouteParameters& query, const QString& key) {
  bool ok = false;
  const double value = query.value(key).trimmed().toDouble(&ok);
  return ok ? std::optional(value) : std::nullopt;
}

std::optional<quint32> colorOf(const RouteParameters& query, const QString& key) {
  bool ok = false;
  // Unsigned, so that a full alpha fits: 4278190080 is 0xFF000000. A negative number or one beyond
  // 32 bits gives none.
  const quint32 value = query.value(key).trimmed().toUInt(&ok);
  return ok ? std::optional(value) : std::nullopt;
}

std::optional<QDateTime> dateOf(const RouteParameters& query, const QString& key) {
  const QString text = query.value(key);
  return text.isEmpty() ? std::nullopt : parseStoredDate(text);
}

}  // namespace

ArtistEntity artistFromRouteQuery(const RouteParameters& query) {
  ArtistEntity artist;
  artist.id = nonEmpty(query, QStringLiteral("_id"));
  artist.name = query.value(QStringLiteral("name"));
  artist.biography = nonEmpty(query, QStringLiteral("biography"));
  artist.albumCount = integerOf(query, QStringLiteral("album_count")).value_or(0);
  artist.songCount = integerOf(query, QStringLiteral("song_count"));
  artist.playCount = integerOf(query, QStringLiteral("play_count"));
  artist.rating = integerOf(query, QStringLiteral("rating"));
  artist.size = realOf(query, QStringLiteral("size"));
  artist.artistImageUrl = nonEmpty(query, QStringLiteral("artist_image_url"));
  // The default stands in only for an absent key; "index_type=" leaves an empty text.
  artist.indexType = query.value(QStringLiteral("index_type"), QStringLiteral("#"));
  artist.playDate = dateOf(query, QStringLiteral("play_date"));
  artist.starred = dateOf(query, QStringLiteral("starred"));
  return artist;
}

PageColors pageColorsFromRouteQuery(const RouteParameters& query) {
  return {.isDark = query.value(QStringLiteral("isDark")) == QStringLiteral("true"),
          .backgroundColor = colorOf(query, QStringLiteral("backgroundColor")),
          .titleColor = colorOf(query, QStringLiteral("titleColor")),
          .primaryColor = colorOf(query, QStringLiteral("primaryColor"))};
}

PageInfo pageInfoFromRouteQuery(const RouteParameters& query) {
  return {.type = query.value(QStringLiteral("type")),
          .pageTitle = query.value(QStringLiteral("pageTitle")),
          .pageSubTitle = query.value(QStringLiteral("pageSubTitle")),
          .id = query.value(QStringLiteral("id"))};
}

std::optional<QStringList> songIdsFromRouteQuery(const RouteParameters& query) {
  const std::optional<QString> ids = nonEmpty(query, QStringLiteral("songIds"));
  // Empty parts are kept: "a,,b" gives three ids, the middle one empty.
  return ids ? std::optional(ids->split(u',')) : std::nullopt;
}

RouteParameters routeQueryOf(const TextMap& map) {
  RouteParameters query;
  for (const auto& [key, value] : map) {
    // Leaving the key out is what lets a reader such as nonEmpty report none again.
    if (value) {
      query.insert(key, *value);
    }
  }
  return query;
}

RouteParameters routeQueryOf(const PageInfo& info) {
  // Writes the same four keys that pageInfoFromRouteQuery reads, empty texts included.
  return {{QStringLiteral("type"), info.type},
          {QStringLiteral("pageTitle"), info.pageTitle},
          {QStringLiteral("pageSubTitle"), info.pageSubTitle},
          {QStringLiteral("id"), info.id}};
}

}  // namespace lirafon
