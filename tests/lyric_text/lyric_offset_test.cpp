#include <gtest/gtest.h>

#include <limits>

#include "lyric_text/lyric_offset.h"
#include "lyric_text/lyric_test_support.h"

namespace lirafon {
namespace {

struct OffsetCase {
  const char* name;
  QString text;
  qint64 offset;
  QString expected;
};

TEST(ApplyLyricOffsetTest, MovesEveryFractionalTagByTheOffset) {
  const QList<OffsetCase> cases{
      {"positive is earlier", "[00:02.00]a\n[00:03.50]b", 1000, "[00:01.000]a\n[00:02.500]b"},
      {"negative is later", "[00:01.00]a\n[00:02.00]b\n[00:03.00]c", -1000,
       "[00:02.000]a\n[00:03.000]b\n[00:04.000]c"},
      {"below zero the floor rises by 1 ms", "[00:00.50]a\n[00:00.80]b\n[00:02.00]c", 1000,
       "[00:00.000]a\n[00:00.001]b\n[00:01.000]c"},
      {"the floor follows time order, not text order", "[00:00.80]b\n[00:00.50]a", 1000,
       "[00:00.001]b\n[00:00.000]a"},
      {"one tag, one new tag", "[00:05.00]a\n[00:05.00]b", 2000, "[00:03.000]a\n[00:03.000]b"},
      {"a line and its translation stay together below zero",
       "[00:00.50]a\n[00:00.50]甲\n[00:00.80]b\n[00:00.80]乙", 1000,
       "[00:00.000]a\n[00:00.000]甲\n[00:00.001]b\n[00:00.001]乙"},
      {"plain tags stay", "[00:05]x\n[00:06.00]y", 1000, "[00:05]x\n[00:05.000]y"},
      {"every tag of a line and tags anywhere", "[ti:[00:01.00]]\n[00:02.00][00:04.00]a b [00:06:00]", 1000,
       "[ti:[00:00.000]]\n[00:01.000][00:03.000]a b [00:05.000]"},
      {"a rewritten tag is not moved again", "[00:02.00]a\n[00:01.00]b", -1000,
       "[00:03.000]a\n[00:02.000]b"},
      {"three digits stay three", "[00:02.050]x", 1000, "[00:01.050]x"},
      {"CRLF and text untouched", "[00:02.00] a \r\n[ar:x]\r\n", 500, "[00:01.500] a \r\n[ar:x]\r\n"},
  };
  for (const OffsetCase& c : cases) {
    EXPECT_EQ(applyLyricOffset(c.text, c.offset), c.expected) << c.name;
  }
}

TEST(ApplyLyricOffsetTest, ReturnsTheTextItselfWhenNothingMoves) {
  const QString text = "[00:01.00]a";
  EXPECT_TRUE(applyLyricOffset(text, 0).isSharedWith(text));
  const QString plain = "[00:05]x\n[ti:t]";
  EXPECT_TRUE(applyLyricOffset(plain, 1000).isSharedWith(plain));
}

TEST(ApplyLyricOffsetTest, ExtremeOffsetsNeitherOverflowNorGoNegative) {
  const QString text = "[00:01.00]a\n[00:02.00]b";

  EXPECT_EQ(applyLyricOffset(text, std::numeric_limits<qint64>::max()), "[00:00.000]a\n[00:00.001]b");
  EXPECT_EQ(applyLyricOffset(text, std::numeric_limits<qint64>::min()),
            "[153722867280912:55.807]a\n[153722867280912:55.807]b");
}

}  // namespace
}  // namespace lirafon
