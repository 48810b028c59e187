#include "servers/url_path_segment.h"

#include <QUrl>

#include <stdexcept>

namespace lirafon {

QString urlPathSegment(const QString& text) {
  // QUrl decodes "%2E" again, so a dot segment cannot be sent as data: it would name the
  // folder itself or its parent.
  if (text == QLatin1String(".") || text == QLatin1String("..")) {
    throw std::invalid_argument("An id of \".\" or \"..\" cannot be part of a request path");
  }
  return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

}  // namespace lirafon
