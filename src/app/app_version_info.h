#pragma once

#include <QString>

namespace lirafon {

// The running program's version name and build number.
struct AppVersionInfo {
  QString version;
  QString buildNumber;
};

const AppVersionInfo& appVersionInfo();

}  // namespace lirafon
