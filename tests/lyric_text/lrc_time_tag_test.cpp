#include <gtest/gtest.h>

#include <limits>

#include "lyric_text/lrc_time_tag.h"
#include "lyric_text/lyric_test_support.h"

namespace lirafon {
namespace {

TEST(LrcTimeTagTest, WritesMinutesSecondsAndThreeMillisecondDigits) {
  const QList<std::pair<qint64, QString>> cases{
      {0, "[00:00.000]"},          {5, "[00:00.005]"},       {50, "[00:00.050]"},
      {12034, "[00:12.034]"},      {59999, "[00:59.999]"},   {65500, "[01:05.500]"},
      {3725007, "[62:05.007]"},    {6000000, "[100:00.000]"}, {-5, "[00:00.000]"},
  };
  for (const auto& [time, tag] : cases) {
    EXPECT_EQ(lrcTimeTag(time), tag) << time;
  }
}

TEST(LrcTimeTagTest, AWrittenTagReadsBackToItsTime) {
  const QList<qint64> times{0,     1,      9,       10,      99,       100,       999,
                            1000,  12034,  59999,   60000,   65500,    3599999,   3725007,
                            36000000000, std::numeric_limits<qint64>::max() / 2};
  for (const qint64 time : times) {
    const QString tag = lrcTimeTag(time);
    const QList<LrcTimeTag> read = findFractionalTimeTags(tag);
    ASSERT_EQ(read.size(), 1) << tag.toStdString();
    EXPECT_EQ(read.first(), (LrcTimeTag{0, tag.size(), time})) << tag.toStdString();
  }
}

TEST(LrcTimeTagTest, ReadsTheFractionByItsDigits) {
  const QList<std::pair<QString, qint64>> cases{
      {"[00:12.5]", 12500},   {"[00:12.50]", 12500},  {"[00:12.500]", 12500},
      {"[00:12.05]", 12050},  {"[00:12.005]", 12005}, {"[00:12.34]", 12340},
      {"[00:12:34]", 12340},  {"[00:12.1239]", 12123}, {"[01:75.00]", 135000},
      {"[0:0.0]", 0},         {"[00:01.99999999999999999999999]", 1999},
  };
  for (const auto& [tag, time] : cases) {
    const QList<LrcTimeTag> read = findFractionalTimeTags(tag);
    ASSERT_EQ(read.size(), 1) << tag.toStdString();
    EXPECT_EQ(read.first().time, time) << tag.toStdString();
  }
}

TEST(LrcTimeTagTest, FindsEveryTagOfItsFormWhereverItStands) {
  const QString text = "x[00:01.00][00:02][bad][00:03:50]y[00:04]";

  EXPECT_EQ(findFractionalTimeTags(text), (QList<LrcTimeTag>{{1, 10, 1000}, {23, 10, 3500}}));
  EXPECT_EQ(findPlainTimeTags(text), (QList<LrcTimeTag>{{11, 7, 2000}, {34, 7, 4000}}));
}

TEST(LrcTimeTagTest, LeavesOutMalformedTagsAndTimesBeyondSixtyFourBits) {
  const QStringList texts{
      "[00:01.]",        "[:01.00]",  "[00:.00]",  "[00-01.00]", "[00:01.00",  "[０0:01.00]",
      "[99999999999999999999:00.00]", "[153722867280913:00.00]",   "[00:9223372036854776.00]",
  };
  for (const QString& text : texts) {
    EXPECT_TRUE(findFractionalTimeTags(text).isEmpty()) << text.toStdString();
  }
  EXPECT_TRUE(findPlainTimeTags(u"[00:99999999999999999999]").isEmpty());
  EXPECT_EQ(findFractionalTimeTags(u"[153722867280912:00.00]").first().time, 153722867280912LL * 60000);
}

}  // namespace
}  // namespace lirafon
