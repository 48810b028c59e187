#pragma once

#include <QString>

#include <chrono>

namespace lirafon {

// A position in log texts: H:MM:SS.ffffff.
QString positionText(std::chrono::microseconds position);

}  // namespace lirafon
