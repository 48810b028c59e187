/*
 * Prints both ends in decimal, even when they are equal.
 */
#include "core/records/year_range.h"

namespace lirafon {

QString YearRange::toString() const {
  return QString::number(min) + '-' + QString::number(max);
}

}  // namespace lirafon
