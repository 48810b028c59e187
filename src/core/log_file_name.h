#pragma once

#include <spdlog/common.h>

#include <ctime>

namespace lirafon {

// The file-name calculator of the daily log file sink: the folder it is given, then
// "lirafon-" + the day as yyyy-MM-dd + ".log".
struct LogFileName {
  static spdlog::filename_t calc_filename(const spdlog::filename_t& folder, const std::tm& day);
};

}  // namespace lirafon
