#include <gtest/gtest.h>

#include "lyric_text/lrc_parser.h"
#include "lyric_text/lyric_test_support.h"

namespace lirafon {

void PrintTo(const LyricTimeMap::Entry& entry, std::ostream* out) {
  *out << entry.time << ": ";
  PrintTo(entry.texts, out);
}

namespace {

using Entries = QList<LyricTimeMap::Entry>;

struct ParseCase {
  const char* name;
  QString text;
  bool ignoreEmptyLine;
  QStringList metadata;
  Entries entries;
};

TEST(ParseLrcTest, ReadsLinesByTheTagRules) {
  const QList<ParseCase> cases{
      {"two-digit fraction", "[00:12.50]Hello", true, {}, {{12500, {"Hello"}}}},
      {"three-digit fraction", "[01:05.034]Hi", true, {}, {{65034, {"Hi"}}}},
      {"colon before the fraction", "[00:12:34]text", true, {}, {{12340, {"text"}}}},
      {"plain form", "[01:05]plain", true, {}, {{65000, {"plain"}}}},
      {"seconds past 59", "[1:75.00]x", true, {}, {{135000, {"x"}}}},
      {"several tags before one text", "[00:01.00][00:05.00]Hello", true, {},
       {{1000, {"Hello"}}, {5000, {"Hello"}}}},
      {"fractional form beats plain", "[00:01][00:02.50]x", true, {}, {{2500, {"x"}}}},
      {"text holding ]", "[00:01.00]a]b", true, {}, {{1000, {"b"}}}},
      {"text trimmed", "[00:01.00]  a b \t", true, {}, {{1000, {"a b"}}}},
      {"per-word times removed", "[00:01.00]<00:01.00>Hel<00:01.50>lo <3", true, {},
       {{1000, {"Hello <3"}}}},
      {"same time twice, keys in order of appearance",
       "[00:02.00]x\n[00:01.00]a\n[00:01.00]b", true, {}, {{2000, {"x"}}, {1000, {"a", "b"}}}},
      {"metadata dropped with empty lines", "[ti:Title]\n[00:01.00]a", true, {}, {{1000, {"a"}}}},
      {"metadata kept otherwise", "[ti:Title]\n[00:01.00]a", false, {"[ti:Title]"}, {{1000, {"a"}}}},
      {"metadata with text kept either way", "[ar:Someone] extra", true, {"[ar:Someone] extra"}, {}},
      {"empty timed line dropped", "[00:03.00]\n[00:04.00]  ", true, {}, {}},
      {"empty timed line as a space", "[00:03.00]\n[00:04.00]  ", false, {},
       {{3000, {" "}}, {4000, {" "}}}},
      {"no closing bracket", "[abc", true, {"[abc"}, {}},
      {"leading spaces and plain text skipped", "  [00:01.00]x\nx[00:02.00]\n\n", false, {}, {}},
      {"CRLF line ends", "[ti:T]\r\n[00:01.00]a\r\n[00:02.00]b\r\n", false, {"[ti:T]\r"},
       {{1000, {"a"}}, {2000, {"b"}}}},
      {"huge numbers are no time", "[99999999999999999999:00.00]x\n[00:01.99999999999999999999]y", true,
       {"[99999999999999999999:00.00]x"}, {{1999, {"y"}}}},
  };
  for (const ParseCase& c : cases) {
    const ParsedLyric parsed = parseLrc(c.text, c.ignoreEmptyLine);
    EXPECT_EQ(parsed.first, c.metadata) << c.name;
    EXPECT_EQ(parsed.second.entries(), c.entries) << c.name;
  }
}

TEST(ParseLrcTest, ReadsTheStandardTwoDigitFileAtItsTrueTimes) {
  const QString file =
      "[ti:Song]\n[ar:Singer]\n[00:00.00]Intro\n[00:12.50]First line\n[00:17.05]Second line\n"
      "[00:21.90]Third line\n[01:02.99]Last line\n";

  const ParsedLyric parsed = parseLrc(file, false);

  EXPECT_EQ(parsed.first, (QStringList{"[ti:Song]", "[ar:Singer]"}));
  EXPECT_EQ(parsed.second.entries(),
            (Entries{{0, {"Intro"}}, {12500, {"First line"}}, {17050, {"Second line"}},
                     {21900, {"Third line"}}, {62990, {"Last line"}}}));
}

TEST(ParseLrcTest, FollowsTheThemeSettingAsItStandsAtTheCall) {
  const QString text = "[ti:Title]\n[00:01.00]";
  {
    testing::IgnoreEmptyLineScope ignore(true);
    EXPECT_TRUE(parseLrc(text).first.isEmpty());
    EXPECT_TRUE(parseLrc(text).second.isEmpty());
  }
  testing::IgnoreEmptyLineScope keep(false);
  EXPECT_EQ(parseLrc(text).first, QStringList{"[ti:Title]"});
  EXPECT_EQ(parseLrc(text).second.entries(), (Entries{{1000, {" "}}}));
}

}  // namespace
}  // namespace lirafon
