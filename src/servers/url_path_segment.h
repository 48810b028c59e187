#pragma once

#include <QString>

namespace lirafon {

// Ids and names from a server become one encoded path segment, so that none can climb to
// another path ("/") or add a query ("?", "#"). Throws std::invalid_argument for "." and "..".
QString urlPathSegment(const QString& text);

}  // namespace lirafon
