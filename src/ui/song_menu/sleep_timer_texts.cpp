#include "ui/song_menu/sleep_timer_texts.h"

#include <algorithm>

#include "core/text_pair.h"

namespace lirafon {

namespace {

constexpr int kMinutesPerHour = 60;

}  // namespace

const QList<int>& sleepDurationMinutes() {
  static const QList<int> minutes{15, 30, 60, 120, 180, 240, 300, 360, 480};
  return minutes;
}

QString sleepDurationLabel(int minutes) {
  if (minutes < kMinutesPerHour) {
    const QString number = QString::number(minutes);
    return tr2(number + QStringLiteral(" 分钟"), number + QStringLiteral(" min"));
  }
  const QString hours = QString::number(minutes / kMinutesPerHour);
  return tr2(hours + QStringLiteral(" 小时"), hours + QStringLiteral(" hr"));
}

std::optional<QString> sleepTimerClockText(const std::optional<QDateTime>& endTime, const QDateTime& now) {
  if (!endTime) {
    return std::nullopt;
  }
  const qint64 minutes = std::max<qint64>(0, now.secsTo(*endTime)) / kMinutesPerHour;
  return QStringLiteral("%1:%2")
      .arg(minutes / kMinutesPerHour, 2, 10, QLatin1Char('0'))
      .arg(minutes % kMinutesPerHour, 2, 10, QLatin1Char('0'));
}

}  // namespace lirafon
