#include "ui/library/format_count.h"

namespace lirafon {

QString formatCount(qint64 count) {
  if (count < 1000) {
    return QString::number(count);
  }
  if (count > 999999) {
    return QString::number(static_cast<double>(count) / 1000000.0, 'f', 1) + QLatin1Char('m');
  }
  return QString::number(static_cast<double>(count) / 1000.0, 'f', 1) + QLatin1Char('k');
}

}  // namespace lirafon
