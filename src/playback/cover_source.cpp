#include "playback/cover_source.h"

#include <QStringList>

namespace lirafon {

QString CoverSource::cacheKey() const {
  return QStringList{enumName(kind), id, albumName, artistText}.join(QLatin1Char('-'));
}

}  // namespace lirafon
