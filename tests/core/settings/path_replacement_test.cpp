/*
 * Checks that a rule text splits into a search and a replacement text, and that applying this pair
 * to a path swaps literal text only.
 */
#include <gtest/gtest.h>

#include "core/settings/path_replacement.h"

namespace lirafon {
namespace {

TEST(PathReplacementTest, TheFirstUnescapedCommaSeparatesTheRule) {
  const struct {
    const char* rule;
    const char* from;
    const char* to;
  } cases[] = {
      {"a,b", "a", "b"},       {"a\\,b,c", "a,b", "c"}, {"a,b,c", "a", "b,c"}, {",x", "", "x"},
      {"abc", "abc", ""},      {"a\\,b", "a,b", ""},    {"", "", ""},          {"/volume1/songs,/songs", "/volume1/songs", "/songs"},
      {"a\\,\\,b,c\\,d", "a,,b", "c,d"},
  };
  // The doubled backslash is one backslash in the rule: a\,b,c has its first comma escaped, so it
  // stays in the search text as a,b and the split falls on the second comma, leaving c. Without an
  // unescaped comma the replacement is empty.
  for (const auto& [rule, from, to] : cases) {
    EXPECT_EQ(parsePathReplacement(QString::fromUtf8(rule)), (PathReplacement{QString::fromUtf8(from), QString::fromUtf8(to)}))
        << rule;
  }
}

TEST(PathReplacementTest, EveryOccurrenceIsReplacedAsPlainTextAndAnEmptySearchChangesNothing) {
  EXPECT_EQ(replacedPath("/volume1/songs/a.flac", parsePathReplacement("/volume1/songs,/songs")), "/songs/a.flac");
  EXPECT_EQ(replacedPath("/x/a.b/x/a.b", {"a.b", "c"}), "/x/c/x/c") << "all of them, the dot as itself";
  EXPECT_EQ(replacedPath("/x/ab", {"a.", "c"}), "/x/ab") << "not a pattern";
  // An empty text would match between every two characters of the path.
  EXPECT_EQ(replacedPath("/music/a.mp3", parsePathReplacement(",/mnt")), "/music/a.mp3");
}

}  // namespace
}  // namespace lirafon
