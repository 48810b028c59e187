#include "servers/subsonic/subsonic_parameters.h"

#include <QUrl>

#include "servers/transcode_bit_rate.h"

namespace lirafon {

QString subsonicMediaUrl(const QString& hostUrl, const QString& method, const QueryItems& query) {
  return withQuery(QUrl(hostUrl + QStringLiteral("rest/") + method), query).toString(QUrl::FullyEncoded);
}

QueryItems subsonicStreamParameters(const QString& songId, AudioFormat format, AudioQuality quality) {
  const bool raw = quality == AudioQuality::origin || format == AudioFormat::origin;
  return {{QStringLiteral("id"), songId},
          {QStringLiteral("format"), raw ? QStringLiteral("raw") : enumName(format)},
          {QStringLiteral("maxBitRate"), QString::number(transcodeKilobitsOf(quality).value_or(0))}};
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
