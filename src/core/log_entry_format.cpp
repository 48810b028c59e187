#include "core/log_entry_format.h"

#include <QDateTime>

#include <spdlog/details/log_msg.h>

#include <cstdio>

namespace lirafon {
namespace {

struct LevelStyle {
  std::string_view prefix;  // the label padded on the left to seven characters, then a blank
  std::string_view symbol;  // the start of every message line
};

LevelStyle styleOf(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace:
      return {"  TRACE ", " "};
    case spdlog::level::debug:
      return {"  DEBUG ", "🐛 "};
    case spdlog::level::info:
      return {"   INFO ", "💡 "};
    case spdlog::level::warn:
      return {"WARNING ", "⚠️ "};
    case spdlog::level::err:
      return {"  ERROR ", "⛔ "};
    default:
      return {"  FATAL ", "👾 "};
  }
}

std::string timeLine(QTime timeOfDay, std::chrono::microseconds elapsed) {
  const long long micros = std::max<long long>(elapsed.count(), 0);
  const long long seconds = micros / 1'000'000;
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d (+%lld:%02lld:%02lld.%06lld)", timeOfDay.hour(),
                timeOfDay.minute(), timeOfDay.second(), timeOfDay.msec(), seconds / 3600,
                (seconds / 60) % 60, seconds % 60, micros % 1'000'000);
  return text;
}

}  // namespace

std::string formatLogEntry(spdlog::level::level_enum level, QTime timeOfDay,
                           std::chrono::microseconds elapsed, std::string_view message) {
  const LevelStyle style = styleOf(level);
  std::string entry;
  entry.reserve(message.size() + 64);
  entry.append(style.prefix).append(timeLine(timeOfDay, elapsed)).append("\n");
  size_t start = 0;
  while (true) {
    const size_t end = message.find('\n', start);
    entry.append(style.prefix).append(style.symbol).append(message.substr(start, end - start)).append("\n");
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  return entry;
}

LogEntryFormatter::LogEntryFormatter(spdlog::log_clock::time_point start) : start_(start) {}

void LogEntryFormatter::format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) {
  const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(msg.time.time_since_epoch());
  const QTime timeOfDay = QDateTime::fromMSecsSinceEpoch(sinceEpoch.count()).time();
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(msg.time - start_);
  const std::string entry =
      formatLogEntry(msg.level, timeOfDay, elapsed, std::string_view(msg.payload.data(), msg.payload.size()));
  dest.append(entry.data(), entry.data() + entry.size());
}

std::unique_ptr<spdlog::formatter> LogEntryFormatter::clone() const {
  return std::make_unique<LogEntryFormatter>(start_);
}

}  // namespace lirafon
