/*
 * Reads LRC time tags out of text and writes them back in one fixed form. For reading,
 * findTimeTags offers every "[" to tagAt, which moves a single position through the tag with
 * digitsAt and takes, then has timeOf turn the digits into milliseconds. A mismatch or an overflow
 * yields no tag instead of an error. lrcTimeTag goes the other way and fills a small stack buffer
 * from its end.
 */
#include "lyric_text/lrc_time_tag.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace lirafon {

namespace {

// QChar::isDigit would also accept digits of other scripts, which numberOf would turn into wrong
// values because it subtracts "0".
bool isAsciiDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The digits from `position` on; `position` ends past them.
QStringView digitsAt(QStringView text, qsizetype& position) {
  const qsizetype start = position;
  while (position < text.size() && isAsciiDigit(text[position])) {
    ++position;
  }
  return text.sliced(start, position - start);
}

// The position moves only on a match, so after a failure the caller can try another character at
// the same place, as tagAt does with "." and then ":".
bool takes(QStringView text, qsizetype& position, QChar wanted) {
  if (position >= text.size() || text[position] != wanted) {
    return false;
  }
  ++position;
  return true;
}

// Gives nothing once the value exceeds 64 bits. No digits give 0, so tagAt rejects empty parts
// beforehand.
std::optional<qint64> numberOf(QStringView digits) {
  qint64 value = 0;
  for (const QChar digit : digits) {
    if (__builtin_mul_overflow(value, qint64{10}, &value) ||
        __builtin_add_overflow(value, qint64{digit.unicode() - u'0'}, &value)) {
      return std::nullopt;
    }
  }
  return value;
}

// LRC files write the fraction as a decimal one ("12.5", "12.50", "12.500" are all 12.5 s).
qint64 fractionMilliseconds(QStringView digits) {
  // Indexed by the number of kept digits less one: "5" is 5 * 100 = 500 ms, "50" is 50 * 10 = 500
  // ms, and "1234" is cut to "123", 123 ms. The digits must not be empty, or the index would be
  // -1. Three digits cannot overflow, so numberOf has a value here.
  static constexpr qint64 kScale[] = {100, 10, 1};
  const QStringView kept = digits.first(std::min<qsizetype>(digits.size(), 3));
  return *numberOf(kept) * kScale[kept.size() - 1];
}

// "62", "05" and "007" give 3,720,000 + 5,000 + 7 = 3,725,007 ms. Every multiplication and
// addition is checked, since the digit runs can be of any length.
std::optional<qint64> timeOf(QStringView minutes, QStringView seconds, QStringView fraction) {
  const auto wholeMinutes = numberOf(minutes);
  const auto wholeSeconds = numberOf(seconds);
  qint64 minuteMs = 0;
  qint64 secondMs = 0;
  qint64 time = 0;
  if (!wholeMinutes || !wholeSeconds || __builtin_mul_overflow(*wholeMinutes, qint64{60000}, &minuteMs) ||
      __builtin_mul_overflow(*wholeSeconds, qint64{1000}, &secondMs) ||
      __builtin_add_overflow(minuteMs, secondMs, &time)) {
    return std::nullopt;
  }
  if (!fraction.isEmpty() && __builtin_add_overflow(time, fractionMilliseconds(fraction), &time)) {
    return std::nullopt;
  }
  return time;
}

// The tag that starts with the "[" at `start`, when there is one of the wanted form.
std::optional<LrcTimeTag> tagAt(QStringView text, qsizetype start, bool fractional) {
  qsizetype position = start + 1;
  const QStringView minutes = digitsAt(text, position);
  if (minutes.isEmpty() || !takes(text, position, QLatin1Char(':'))) {
    return std::nullopt;
  }
  const QStringView seconds = digitsAt(text, position);
  if (seconds.isEmpty()) {
    return std::nullopt;
  }
  QStringView fraction;
  if (fractional) {
    if (!takes(text, position, QLatin1Char('.')) && !takes(text, position, QLatin1Char(':'))) {
      return std::nullopt;
    }
    fraction = digitsAt(text, position);
    if (fraction.isEmpty()) {
      return std::nullopt;
    }
  }
  // In the plain form the "]" must follow the seconds directly, so "[00:12.50]" is not also found
  // as a plain tag.
  if (!takes(text, position, QLatin1Char(']'))) {
    return std::nullopt;
  }
  const auto time = timeOf(minutes, seconds, fraction);
  if (!time) {
    return std::nullopt;
  }
  return LrcTimeTag{start, position - start, *time};
}

QList<LrcTimeTag> findTimeTags(QStringView text, bool fractional) {
  QList<LrcTimeTag> tags;
  qsizetype start = text.indexOf(QLatin1Char('['));
  while (start >= 0) {
    const auto tag = tagAt(text, start, fractional);
    if (tag) {
      tags.append(*tag);
    }
    // The search goes on right after this "[", not after the tag, so "[[00:01.00]" still yields
    // the tag at its second "[". Found tags cannot overlap, because none holds another "[".
    start = text.indexOf(QLatin1Char('['), start + 1);
  }
  return tags;
}

// Writes the digits of `value`, at least `width` of them, backwards from `end`; returns the
// first written position.
char16_t* writeDigitsBefore(char16_t* end, qint64 value, int width) {
  // The body runs at least once, so 0 is still written as a digit; 7 with width 3 becomes "007".
  do {
    *--end = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
    --width;
  } while (value > 0 || width > 0);
  return end;
}

}  // namespace

QList<LrcTimeTag> findFractionalTimeTags(QStringView text) {
  return findTimeTags(text, true);
}

QList<LrcTimeTag> findPlainTimeTags(QStringView text) {
  return findTimeTags(text, false);
}

QString lrcTimeTag(qint64 time) {
  // A negative remainder would produce characters below "0", so the time is raised to 0 first.
  const qint64 kept = std::max<qint64>(time, 0);
  // Written from the end: "]", three millisecond digits, ".", two second digits, ":", minutes.
  char16_t buffer[32];
  // The largest 64-bit time has 15 minute digits, which makes a tag of 24 characters, so the
  // buffer is long enough.
  char16_t* const end = std::end(buffer);
  char16_t* start = end;
  *--start = u']';
  start = writeDigitsBefore(start, kept % 1000, 3);
  *--start = u'.';
  // For 3,725,007 the remainder is 5,007 and the seconds are 5.
  start = writeDigitsBefore(start, kept % 60000 / 1000, 2);
  *--start = u':';
  start = writeDigitsBefore(start, kept / 60000, 2);
  *--start = u'[';
  return QString(reinterpret_cast<const QChar*>(start), end - start);
}

}  // namespace lirafon
