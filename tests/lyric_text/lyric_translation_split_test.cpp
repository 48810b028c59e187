#include <gtest/gtest.h>

#include "lyric_text/lyric_test_support.h"
#include "lyric_text/lyric_translation_split.h"

namespace lirafon {
namespace {

class SplitLyricTranslationTest : public ::testing::Test {
 protected:
  testing::IgnoreEmptyLineScope keepEmptyLines_{false};
};

TEST_F(SplitLyricTranslationTest, TwoTextsAtOneTimeAreALineAndItsTranslation) {
  const QString text =
      "[00:02.00]World\n[00:01.00]Hello\n[00:01.00]你好\n[00:02.00]世界\n[00:03.00]Alone";

  EXPECT_EQ(splitLyricTranslation(text),
            (QStringList{"[00:01.000]Hello\n[00:02.000]World\n[00:03.000]Alone",
                         "[00:01.000]你好\n[00:02.000]世界"}));
}

TEST_F(SplitLyricTranslationTest, ThreeTextsAtOneTimeAreAllLines) {
  EXPECT_EQ(splitLyricTranslation("[00:01.00]a\n[00:01.00]b\n[00:01.00]c"),
            (QStringList{"[00:01.000]a\n[00:01.000]b\n[00:01.000]c", ""}));
}

TEST_F(SplitLyricTranslationTest, CutsASingleTextEndingInItsFirstClosingBracket) {
  const QList<std::tuple<QString, QString, QString>> cases{
      {"Hello【你好】", "Hello", "你好"},
      {"Hello【你好】!", "Hello【你好】!", ""},
      {"a【b【c】", "a", "b【c"},
      {"Hi 【 x 】", "Hi", " x "},
      {"【只有翻译】", "", "只有翻译"},
      {"a】b【c】", "a】b【c】", ""},
      {"no brackets】", "no brackets】", ""},
  };
  for (const auto& [line, main, translation] : cases) {
    const QStringList split = splitLyricTranslation("[00:01.00]" + line);
    EXPECT_EQ(split.first(), "[00:01.000]" + main) << line.toStdString();
    EXPECT_EQ(split.last(), translation.isEmpty() ? QString() : "[00:01.000]" + translation)
        << line.toStdString();
  }
}

TEST_F(SplitLyricTranslationTest, KeepsTheMetadataLinesFirst) {
  EXPECT_EQ(splitLyricTranslation("[00:02.00]b\n[ti:T]\n[00:01.00]a\n[ar:A]"),
            (QStringList{"[ti:T]\n[ar:A]\n[00:01.000]a\n[00:02.000]b", ""}));
}

TEST_F(SplitLyricTranslationTest, ATextWithoutTimedLinesComesBackUnchanged) {
  for (const QString& text : {QString("[ti:T]\n[ar:A]"), QString("plain words"), QString()}) {
    EXPECT_EQ(splitLyricTranslation(text), (QStringList{text, ""}));
  }
}

}  // namespace
}  // namespace lirafon
