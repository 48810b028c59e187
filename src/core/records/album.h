#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace lirafon {

// An album as a media server describes it.
struct Album {
  std::optional<QString> id;
  QString title;
  QStringList artists;
  QStringList albumArtists;
  qint64 year = 0;
  QString coverArtId;
  double rating = 0.0;
  std::optional<QDateTime> starred;
  qint64 duration = 0;
  QDateTime createdTime;
  QStringList artistIds;
  QStringList albumArtistIds;
  qint64 songCount = 0;
  std::optional<QString> titleAlpha;
  std::optional<QString> artistAlpha;

  // Fills titleAlpha (digit runs not padded) and artistAlpha (artists joined without separator).
  Album& computeSortKeys();
  QString toString() const;
};

}  // namespace lirafon
