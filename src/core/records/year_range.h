#pragma once

#include <QString>

namespace lirafon {

// The years of one decade condition of the library filters, both ends included.
struct YearRange {
  qint64 min = 0;
  qint64 max = 0;

  // "1970-1979": no name, no braces.
  QString toString() const;

  bool operator==(const YearRange&) const = default;
};

}  // namespace lirafon
