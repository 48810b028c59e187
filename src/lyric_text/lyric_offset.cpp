/*
 * Moves the fractional time tags of a lyric and leaves the text between them untouched.
 * applyLyricOffset collects the tags, gets one new time per tag from shiftedTimes, and then
 * rebuilds the text piece by piece. Both lists are matched by index, so they must stay in text
 * order.
 */
#include "lyric_text/lyric_offset.h"

#include <QList>

#include <algorithm>
#include <limits>
#include <numeric>

#include "lyric_text/lrc_time_tag.h"

namespace lirafon {

namespace {

// Tag times are never negative, so only a hugely negative offset can overflow, and then upwards;
// the result stays at the maximum.
qint64 shifted(qint64 time, qint64 offset) {
  qint64 result = 0;
  if (__builtin_sub_overflow(time, offset, &result)) {
    return std::numeric_limits<qint64>::max();
  }
  return result;
}

// The new time of each tag, in the tags' order.
QList<qint64> shiftedTimes(const QList<LrcTimeTag>& tags, qint64 offset) {
  // Indexes are sorted instead of the tags, so each new time can be stored at its tag's own place.
  QList<qsizetype> byTime(tags.size());
  std::iota(byTime.begin(), byTime.end(), 0);
  std::stable_sort(byTime.begin(), byTime.end(),
                   [&](qsizetype a, qsizetype b) { return tags[a].time < tags[b].time; });
  QList<qint64> times(tags.size());
  qint64 floor = 0;
  for (qsizetype i = 0; i < byTime.size(); ++i) {
    const qsizetype index = byTime[i];
    // A line and its translation share a tag; pushed below zero they must still share one.
    if (i > 0 && tags[index].time == tags[byTime[i - 1]].time) {
      times[index] = times[byTime[i - 1]];
      continue;
    }
    qint64 time = shifted(tags[index].time, offset);
    // Times 100, 200, 200 and 900 with an offset of 500 become 0, 1, 1 and 400: each distinct time
    // below the floor takes the floor and raises it by one.
    if (time < floor) {
      time = floor;
      ++floor;
    }
    times[index] = time;
  }
  return times;
}

}  // namespace

QString applyLyricOffset(const QString& text, qint64 offset) {
  if (offset == 0) {
    return text;
  }
  const QList<LrcTimeTag> tags = findFractionalTimeTags(text);
  if (tags.isEmpty()) {
    return text;
  }
  const QList<qint64> times = shiftedTimes(tags, offset);
  QString result;
  // A tag with two fraction digits grows by one character when rewritten with three.
  result.reserve(text.size() + tags.size());
  qsizetype copied = 0;
  for (qsizetype i = 0; i < tags.size(); ++i) {
    result += QStringView(text).sliced(copied, tags[i].position - copied);
    result += lrcTimeTag(times[i]);
    copied = tags[i].position + tags[i].length;
  }
  result += QStringView(text).sliced(copied);
  return result;
}

}  // namespace lirafon
