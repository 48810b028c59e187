#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace lirafon {

// An artist as a media server describes it.
struct Artist {
  std::optional<QString> id;
  QString name;
  std::optional<QString> biography;
  qint64 albumCount = 0;
  std::optional<qint64> songCount;
  std::optional<qint64> playCount;
  std::optional<qint64> rating;
  std::optional<double> size;
  std::optional<QString> artistImageUrl;
  // The index letter under which the artist is listed (indexTypeOf of the name).
  QString indexType = QStringLiteral("#");
  std::optional<QDateTime> playDate;
  std::optional<QDateTime> starred;
  // Filled by the artist-detail request only.
  std::optional<QList<Artist>> similarArtists;

  // Without biography.
  QString toString() const;
  // "id" ... "starred" in order; absent values as null; similarArtists not written.
  nlohmann::ordered_json toJson() const;
};

}  // namespace lirafon
