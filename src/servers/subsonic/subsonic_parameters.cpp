#include "servers/subsonic/subsonic_parameters.h"

#include <QUrl>

namespace lirafon {

namespace {

QString maxBitRateOf(AudioQuality quality) {
  switch (quality) {
    case AudioQuality::origin:
      return QStringLiteral("0");
    case AudioQuality::high:
      return QStringLiteral("320");
    case AudioQuality::low:
      return QStringLiteral("128");
    case AudioQuality::higher:
      return QStringLiteral("256");
    case AudioQuality::standard:
    case AudioQuality::unknown:
      break;
  }
  return QStringLiteral("192");
}

}  // namespace

QString subsonicMediaUrl(const QString& hostUrl, const QString& method, const QueryItems& query) {
  return withQuery(QUrl(hostUrl + QStringLiteral("rest/") + method), query).toString(QUrl::FullyEncoded);
}

QueryItems subsonicStreamParameters(const QString& songId, AudioFormat format, AudioQuality quality) {
  const bool raw = quality == AudioQuality::origin || format == AudioFormat::origin;
  return {{QStringLiteral("id"), songId},
          {QStringLiteral("format"), raw ? QStringLiteral("raw") : enumName(format)},
          {QStringLiteral("maxBitRate"), maxBitRateOf(quality)}};
}

QueryItems subsonicStarParameters(const StarTarget& target) {
  QueryItems query;
  if (target.id) {
    query.append({QStringLiteral("id"), *target.id});
  }
  if (target.albumId) {
    query.append({QStringLiteral("albumId"), *target.albumId});
  }
  if (target.artistId) {
    query.append({QStringLiteral("artistId"), *target.artistId});
  }
  return query;
}

}  // namespace lirafon
