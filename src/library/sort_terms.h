#pragma once

#include <QList>
#include <QString>

#include "core/enums.h"
#include "servers/sort_option.h"

namespace lirafon {

// ORDER BY term of a song query for one sort type.
QString songOrderBy(SortType type);
// The same for a query whose song table has the alias a: "a." before the column ("random()" as it is).
QString songOrderByOfAlias(SortType type);
// ORDER BY term of an album query; orders the album table cannot express fall back to
// "create_time DESC".
QString albumOrderBy(SortType type);
// The server-side sort of one sort type.
SortOption sortTypeToSortField(SortType type);

// The song list's order: "random()" alone as soon as one type is random, else the terms
// joined with ", ".
QString songOrderByAll(const QList<SortType>& types);
// The album list's order: every term joined with ", ", random included as it is.
QString albumOrderByAll(const QList<SortType>& types);

}  // namespace lirafon
