/*
 * Pins the exact text of a log entry: a header line with level, time of day and elapsed time, then
 * the message with the level and its symbol repeated on every line. Levels are right-aligned to
 * seven characters, the width of WARNING.
 */
#include <gtest/gtest.h>

#include "core/log_entry_format.h"

namespace lirafon {
namespace {

using namespace std::chrono_literals;

TEST(LogEntryFormatTest, EntriesByteForByte) {
  const QTime time(14, 3, 5, 42);
  // Adds up to 0:12:30.004211, since 4211 microseconds fill six digits as 004211.
  const auto elapsed = 12min + 30s + 4211us;
  struct Case {
    spdlog::level::level_enum level;
    std::string message;
    std::string expected;
  };
  // An empty message still gets one message line, and a trailing newline as in "x\n" adds an empty
  // one.
  const std::vector<Case> cases{
      {spdlog::level::info, "播放列表恢复完成",
       "   INFO 14:03:05.042 (+0:12:30.004211)\n   INFO 💡 播放列表恢复完成\n"},
      {spdlog::level::debug, "d", "  DEBUG 14:03:05.042 (+0:12:30.004211)\n  DEBUG 🐛 d\n"},
      {spdlog::level::trace, "t", "  TRACE 14:03:05.042 (+0:12:30.004211)\n  TRACE  t\n"},
      {spdlog::level::warn, "first\nsecond",
       "WARNING 14:03:05.042 (+0:12:30.004211)\nWARNING ⚠️ first\nWARNING ⚠️ second\n"},
      {spdlog::level::err, "", "  ERROR 14:03:05.042 (+0:12:30.004211)\n  ERROR ⛔ \n"},
      {spdlog::level::critical, "x\n", "  FATAL 14:03:05.042 (+0:12:30.004211)\n  FATAL 👾 x\n  FATAL 👾 \n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatLogEntry(c.level, time, elapsed, c.message), c.expected) << c.message;
  }
}

TEST(LogEntryFormatTest, ElapsedHoursAreNotPadded) {
  // Hours run past a day without wrapping, so 27h prints as 27, while minutes and seconds keep two
  // digits.
  EXPECT_EQ(formatLogEntry(spdlog::level::info, QTime(0, 0, 0, 0), 27h + 5min + 1s + 7us, "m"),
            "   INFO 00:00:00.000 (+27:05:01.000007)\n   INFO 💡 m\n");
  EXPECT_EQ(formatLogEntry(spdlog::level::info, QTime(23, 59, 59, 999), 0us, "m"),
            "   INFO 23:59:59.999 (+0:00:00.000000)\n   INFO 💡 m\n");
}

}  // namespace
}  // namespace lirafon
