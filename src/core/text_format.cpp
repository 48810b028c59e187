/*
 * Small text helpers: blank tests, joining, digests, and dates and byte sizes as text. The date
 * formatter works by replacing tokens in a copy of the pattern, one field after another.
 */
#include "core/text_format.h"

#include <QCryptographicHash>

#include <algorithm>
#include <array>
#include <cmath>

namespace lirafon {
namespace {

// The Unicode White_Space property (all in the BMP) plus the byte-order mark, which
// pasted server addresses and user names often carry.
bool isWhiteSpace(char16_t c) {
  return (c >= 0x0009 && c <= 0x000D) || c == 0x0020 || c == 0x0085 || c == 0x00A0 ||
         c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

QString twoDigits(int value) {
  // Pads to at least two digits and cuts nothing: 5 gives "05" and 123 stays "123".
  return value <= 9 ? QLatin1Char('0') + QString::number(value) : QString::number(value);
}

// The long token wins when present; otherwise the short token gives the plain value.
void replaceField(QString& text, QLatin1String shortToken, QLatin1String longToken, int value) {
  if (!text.contains(shortToken)) {
    return;
  }
  if (text.contains(longToken)) {
    text.replace(longToken, twoDigits(value));
  } else {
    text.replace(shortToken, QString::number(value));
  }
}

}  // namespace

bool isNullOrBlank(const QString& text) {
  // all_of is true for an empty range, which is how null and empty texts count as blank.
  return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return isWhiteSpace(c.unicode()); });
}

QString joinWithDash(const QString& a, const QString& b) {
  const bool hasA = !isNullOrBlank(a);
  const bool hasB = !isNullOrBlank(b);
  // The blank test only chooses between the texts; they go into the result untrimmed, with their
  // own outer spaces.
  if (hasA && hasB) {
    return a + QStringLiteral(" - ") + b;
  }
  return hasA ? a : (hasB ? b : QString());
}

QString md5Hex(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString formatDate(const QDateTime& date, const QString& pattern) {
  QString text = pattern;
  if (text.contains(QLatin1String("yy"))) {
    const QString year = QString::number(date.date().year());
    // The long token must be tested first because it contains the short one: replacing "yy" in
    // "yyyy" would give "2424" for 2024.
    if (text.contains(QLatin1String("yyyy"))) {
      text.replace(QLatin1String("yyyy"), year);
    } else {
      text.replace(QLatin1String("yy"), year.right(2));
    }
  }
  // Each step works on text that earlier steps have already filled in. That holds because they
  // insert only digits, which no later token matches. Matching is case-sensitive, which keeps M
  // for months apart from m for minutes. The pattern has no quoting, so a literal letter equal to
  // a token is replaced as well.
  replaceField(text, QLatin1String("M"), QLatin1String("MM"), date.date().month());
  replaceField(text, QLatin1String("d"), QLatin1String("dd"), date.date().day());
  replaceField(text, QLatin1String("H"), QLatin1String("HH"), date.time().hour());
  replaceField(text, QLatin1String("m"), QLatin1String("mm"), date.time().minute());
  replaceField(text, QLatin1String("s"), QLatin1String("ss"), date.time().second());
  replaceField(text, QLatin1String("S"), QLatin1String("SSS"), date.time().msec());
  return text;
}

QString formatByteSize(qint64 bytes, int decimals) {
  static constexpr std::array units{" B", " KB", " MB", " GB", " TB"};
  // Zero and negative sizes stop here, since the logarithm below needs a positive number; from 1
  // byte on the unit index is never negative.
  if (bytes < 1) {
    return QStringLiteral("0 B");
  }
  // The base-1024 logarithm, rounded down, picks the unit. For 1536 bytes it is about 1.06, so the
  // index is 1 and the value 1536 / 1024 = 1.5, written "1.50 KB" with two decimals.
  const auto count = static_cast<double>(bytes);
  // Past terabytes there is no larger unit text: stay in TB.
  const int index = std::min(static_cast<int>(std::floor(std::log(count) / std::log(1024.0))),
                             static_cast<int>(units.size()) - 1);
  const double value = count / std::pow(1024.0, index);
  // A negative number of decimals counts as 0.
  return QString::number(value, 'f', std::max(decimals, 0)) + QLatin1String(units.at(static_cast<size_t>(index)));
}

}  // namespace lirafon
