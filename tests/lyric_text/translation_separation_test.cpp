#include <gtest/gtest.h>

#include "lyric_text/lyric_test_support.h"
#include "lyric_text/translation_separation.h"

namespace lirafon {
namespace {

class SeparateTranslationTest : public ::testing::Test {
 protected:
  testing::IgnoreEmptyLineScope keepEmptyLines_{false};
};

TEST_F(SeparateTranslationTest, CutsALineWhereTheLatinShareChangesMost) {
  EXPECT_EQ(separateTranslation("[00:01.00]Hello world 你好世界"),
            "[00:01.000]Hello world\n[00:01.000]你好世界");
  EXPECT_EQ(separateTranslation("[00:01.00]你好世界 Hello world"),
            "[00:01.000]你好世界\n[00:01.000]Hello world");
}

TEST_F(SeparateTranslationTest, ALatinFirstTextKeepsLinesOfTheOtherSideWhole) {
  const QString text =
      "[ti:T]\n[00:03.00]你好 friend\n[00:01.00]Hello world 你好世界\n[00:02.00]Good night 晚安\n"
      "[00:04.00]123 456\n[00:05.00]See you 再见";

  EXPECT_EQ(separateTranslation(text),
            "[ti:T]\n[00:01.000]Hello world\n[00:01.000]你好世界\n[00:02.000]Good night\n"
            "[00:02.000]晚安\n[00:03.000]你好 friend\n[00:04.000]123\n[00:04.000]456\n"
            "[00:05.000]See you\n[00:05.000]再见");
}

TEST_F(SeparateTranslationTest, ALineOfScoreZeroIsCutOnlyInALatinFirstText) {
  // "123 456" has no Latin letters, so every cut scores 0; no line of this text scores above 0.
  EXPECT_EQ(separateTranslation("[00:01.00]123 456\n[00:02.00]你好世界 Hello world\n[00:03.00]a\n[00:03.00]甲"),
            "[00:01.000]123 456\n[00:02.000]你好世界\n[00:02.000]Hello world\n[00:03.000]a\n"
            "[00:03.000]甲");
}

TEST_F(SeparateTranslationTest, TwoTextsAndBracketsSeparateWhateverTheVote) {
  EXPECT_EQ(separateTranslation("[00:01.00]a【b】c\n[00:02.00]x\n[00:02.00]乙\n[00:03.00]甲【A】"),
            "[00:01.000]a\n[00:01.000]b\n[00:02.000]x\n[00:02.000]乙\n[00:03.000]甲\n[00:03.000]A");
}

TEST_F(SeparateTranslationTest, GivesUpWhenMoreThanHalfTheTimesStayWhole) {
  const QStringList unchanged{
      "[00:01.00]没有空格的一行",
      "[00:01.00]Hello world 你好世界\n[00:02.00]你好 friend\n[00:03.00]再见",
      "[ti:only metadata]",
  };
  for (const QString& text : unchanged) {
    EXPECT_EQ(separateTranslation(text), text) << text.toStdString();
  }
  // Exactly half: one line stays whole (it is on the side the vote lost), one is cut.
  EXPECT_EQ(separateTranslation("[00:01.00]Hello world 你好世界\n[00:02.00]你好 friend"),
            "[00:01.000]Hello world 你好世界\n[00:02.000]你好\n[00:02.000]friend");
}

TEST_F(SeparateTranslationTest, ABracketPairInTheWrongOrderIsCutLikeAPlainLine) {
  EXPECT_EQ(separateTranslation("[00:01.00]a】b【c"), "[00:01.00]a】b【c");
}

}  // namespace
}  // namespace lirafon
