#pragma once

#include <QTime>

#include <spdlog/formatter.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace lirafon {

// One log entry as written to the file: the time line and one line per message line, each
// prefixed with the level label padded to seven characters; every line ends in "\n".
std::string formatLogEntry(spdlog::level::level_enum level, QTime timeOfDay,
                           std::chrono::microseconds elapsed, std::string_view message);

// The spdlog printer of that layout; the elapsed time counts from `start`.
class LogEntryFormatter : public spdlog::formatter {
 public:
  explicit LogEntryFormatter(spdlog::log_clock::time_point start);

  void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override;
  std::unique_ptr<spdlog::formatter> clone() const override;

 private:
  spdlog::log_clock::time_point start_;
};

}  // namespace lirafon
