/*
 * Formats a microsecond count as clock text by integer division.
 */
#include "playback/position_text.h"

namespace lirafon {

// 3725000042 µs gives 1:02:05.000042; the hours are not padded.
QString positionText(std::chrono::microseconds position) {
  const qint64 total = position.count();
  const qint64 seconds = total / 1000000;
  return QStringLiteral("%1:%2:%3.%4")
      .arg(seconds / 3600)
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'))
      .arg(total % 1000000, 6, 10, QLatin1Char('0'));
}

}  // namespace lirafon
