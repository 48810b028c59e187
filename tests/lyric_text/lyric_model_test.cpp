#include <gtest/gtest.h>

#include "lyric_text/lyric_model.h"

namespace lirafon {
namespace {

TEST(LyricModelTest, LinesCarryTheTranslationOfTheirTimeInTimeOrder) {
  const LyricModel model("[00:05.000]Second\n[00:01.000]First\n[00:09.000]Third",
                         "[00:01.000]Erste\n[00:09.000]Dritte", true);

  ASSERT_EQ(model.size(), 3);
  EXPECT_EQ(model.lines()[0].text, "First");
  EXPECT_EQ(model.lines()[0].translation, "Erste");
  EXPECT_EQ(model.lines()[1].text, "Second");
  EXPECT_EQ(model.lines()[1].translation, "");
  EXPECT_EQ(model.lines()[2].start, 9000);
}

TEST(LyricModelTest, TheLineAtATimeIsTheOneWhoseSpanHoldsIt) {
  const LyricModel model("[00:01.000]a\n[00:05.000]b\n[00:09.000]c", "", true);
  const QList<std::pair<qint64, int>> cases{
      {-100, 0}, {0, 0}, {999, 0}, {1000, 0}, {4999, 0}, {5000, 1}, {8999, 1}, {9000, 2}, {3'600'000, 2},
  };
  for (const auto& [time, line] : cases) {
    EXPECT_EQ(model.lineAt(time), line) << "at " << time << " ms";
  }
  EXPECT_EQ(LyricModel().lineAt(1000), std::nullopt);
}

}  // namespace
}  // namespace lirafon
