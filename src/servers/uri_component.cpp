/*
 * Adds !*'() to the characters Qt leaves bare, so "a b(1)" gives "a%20b(1)"; the result is pure
 * ASCII.
 */
#include "servers/uri_component.h"

#include <QUrl>

namespace lirafon {

QString uriComponent(const QString& text) {
  return QString::fromLatin1(QUrl::toPercentEncoding(text, "!*'()"));
}

}  // namespace lirafon
