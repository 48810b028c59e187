#pragma once

#include <QDateTime>
#include <QString>

namespace lirafon {

// How long ago `time` was, in words of the program's language ("3 days ago" / "3 天前"); a
// time after `now` reads as just now.
QString relativeTimeText(const QDateTime& time, const QDateTime& now = QDateTime::currentDateTime());

}  // namespace lirafon
