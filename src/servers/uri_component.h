#pragma once

#include <QString>

namespace lirafon {

// Text as one URI component: letters, digits and - _ . ! ~ * ' ( ) as they are, every other
// UTF-8 byte as %XX (what a browser's encodeURIComponent gives).
QString uriComponent(const QString& text);

}  // namespace lirafon
