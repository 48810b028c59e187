/*
 * Checks the text helpers for dates, byte sizes, blank strings and MD5 digests, mostly with tables
 * of input and expected output. The helpers are called directly, with no fixture or shared state
 * between the tests.
 */
#include <gtest/gtest.h>

#include "core/text_format.h"

namespace lirafon {
namespace {

QDateTime at(int y, int mo, int d, int h, int mi, int s, int ms) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

TEST(FormatDateTest, ReplacesTokensFieldByField) {
  // One-digit fields tell padded tokens from bare ones; in the November date both forms would look
  // the same.
  const QDateTime march = at(2024, 3, 5, 7, 8, 9, 4);
  const QDateTime november = at(2024, 11, 30, 23, 59, 58, 500);
  struct Case {
    QDateTime date;
    QString pattern;
    QString expected;
  };
  // SSS pads to two digits, not three: 4 ms gives "04", 50 gives "50" and 500 gives "500". In
  // "yyy" the yy is replaced and the odd y stays, hence "24y".
  const std::vector<Case> cases{
      {march, "yyyy-MM-dd HH:mm:ss", "2024-03-05 07:08:09"},
      {march, "yy/M/d H:m:s", "24/3/5 7:8:9"},
      {march, "[mm:ss.SSS]", "[08:09.04]"},
      {november, "yyyyMMddHHmmss", "20241130235958"},
      {november, "mm:ss.SSS", "59:58.500"},
      {at(2024, 1, 1, 0, 0, 0, 50), "SSS", "50"},
      {at(2024, 1, 1, 0, 0, 0, 5), "S", "5"},
      {march, "yyyy-MM-dd", "2024-03-05"},
      // A long token present: a lone short one of the same field stays as it is.
      {march, "MM M", "03 M"},
      {march, "dd d HH H", "05 d 07 H"},
      // Tokens are case-sensitive and nothing is escaped, not even letters inside words.
      {march, "Month M, minute m", "3onth 3, 8inute 8"},
      {march, "no tokens", "no token9"},
      {march, "yyy", "24y"},
      {march, "[at] ~", "[at] ~"},
      {at(2025, 12, 31, 10, 11, 12, 999), "SSS", "999"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatDate(c.date, c.pattern).toStdString(), c.expected.toStdString()) << c.pattern.toStdString();
  }
  EXPECT_EQ(formatDate(march), "2024-03-05 07:08:09");
}

TEST(FormatByteSizeTest, PicksTheLargestFittingUnit) {
  struct Case {
    qint64 bytes;
    int decimals;
    QString expected;
  };
  // The unit follows from the byte count before rounding: 1048575 is below 1 MB, so it stays in KB
  // and 1023.999 prints as "1024.00 KB". Zero and negative sizes give "0 B" whatever the decimals,
  // and TB is kept even at 5120.
  const std::vector<Case> cases{
      {0, 0, "0 B"},
      {0, 2, "0 B"},
      {-5, 2, "0 B"},
      {1, 2, "1.00 B"},
      {1023, 2, "1023.00 B"},
      {1024, 0, "1 KB"},
      {1536, 2, "1.50 KB"},
      {1048576, 0, "1 MB"},
      {1048575, 2, "1024.00 KB"},
      {1073741824, 2, "1.00 GB"},
      {1099511627776, 0, "1 TB"},
      {5 * 1099511627776 * 1024, 0, "5120 TB"},
      {123456789, 1, "117.7 MB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatByteSize(c.bytes, c.decimals), c.expected) << c.bytes;
  }
  EXPECT_EQ(formatByteSize(2048), "2 KB");
}

TEST(IsNullOrBlankTest, OnlyWhiteSpaceCountsAsBlank) {
  // U+FEFF counts as blank although it lacks the White_Space property too.
  const std::vector<std::pair<QString, bool>> cases{
      {QString(), true},
      {"", true},
      {" ", true},
      {"\t\n", true},
      {QString::fromUtf16(u"\u00a0\u3000\u2028\u200a\u0085\ufeff"), true},
      {" a ", false},
      {QString::fromUtf16(u"\u200b"), false},  // zero-width space has no White_Space property
      {QString::fromUtf16(u" \ufeffx"), false},
  };
  for (const auto& [text, blank] : cases) {
    EXPECT_EQ(isNullOrBlank(text), blank) << text.toStdString();
  }
}

// Only the last case can tell UTF-8 from Latin-1, in which the letter is the single byte e9; ASCII
// text has the same bytes in both.
TEST(Md5HexTest, DigestsUtf8Bytes) {
  EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
  // "é" as the two UTF-8 bytes c3 a9.
  EXPECT_EQ(md5Hex(QString::fromUtf16(u"\u00e9")), "66ddcd97cfdeabb2f6fb8a999b4bc76f");
}

}  // namespace
}  // namespace lirafon
