#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace lirafon {

// The durations the sleep-timer sheet offers, in minutes, in its order.
const QList<int>& sleepDurationMinutes();

// "15 min" below an hour, "2 hr" from an hour on (whole hours); "15 分钟", "2 小时" in Chinese.
QString sleepDurationLabel(int minutes);

// The remaining time of a counting timer as hours and minutes of two digits each, "01:05" for
// 1 h 5 min 40 s; none without an end time.
std::optional<QString> sleepTimerClockText(const std::optional<QDateTime>& endTime, const QDateTime& now);

}  // namespace lirafon
