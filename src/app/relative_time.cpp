/*
 * Turns the gap between two times into a Chinese and an English phrase for tr2, trying ever larger
 * units until a limit fits.
 */
#include "app/relative_time.h"

#include <algorithm>

#include "core/text_pair.h"

namespace lirafon {
namespace {

QString counted(qint64 count, const QString& zhUnit, const QString& enUnits) {
  return tr2(QString::number(count) + QStringLiteral(" ") + zhUnit + QStringLiteral("前"),
             QString::number(count) + QStringLiteral(" ") + enUnits + QStringLiteral(" ago"));
}

}  // namespace

QString relativeTimeText(const QDateTime& time, const QDateTime& now) {
  // Clamping to 0 sends a future time to the first branch.
  const qint64 seconds = std::max<qint64>(0, time.secsTo(now));
  // Each division drops the remainder, so 23 hours 59 minutes counts as 23 hours.
  const qint64 minutes = seconds / 60;
  const qint64 hours = minutes / 60;
  const qint64 days = hours / 24;
  // The tests run from small to large, and each relies on the ones above having failed.
  if (seconds < 45) return tr2(QStringLiteral("刚刚"), QStringLiteral("a moment ago"));
  if (seconds < 90) return tr2(QStringLiteral("1 分钟前"), QStringLiteral("a minute ago"));
  if (minutes < 45) return counted(minutes, QStringLiteral("分钟"), QStringLiteral("minutes"));
  if (minutes < 90) return tr2(QStringLiteral("1 小时前"), QStringLiteral("about an hour ago"));
  if (hours < 24) return counted(hours, QStringLiteral("小时"), QStringLiteral("hours"));
  if (hours < 48) return tr2(QStringLiteral("1 天前"), QStringLiteral("a day ago"));
  if (days < 30) return counted(days, QStringLiteral("天"), QStringLiteral("days"));
  if (days < 60) return tr2(QStringLiteral("1 个月前"), QStringLiteral("about a month ago"));
  // A month counts as 30 days here: 100 days give 100 / 30 = 3 months.
  if (days < 365) return counted(days / 30, QStringLiteral("个月"), QStringLiteral("months"));
  if (days < 730) return tr2(QStringLiteral("1 年前"), QStringLiteral("about a year ago"));
  return counted(days / 365, QStringLiteral("年"), QStringLiteral("years"));
}

}  // namespace lirafon
