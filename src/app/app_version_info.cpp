#include "app/app_version_info.h"

namespace lirafon {

const AppVersionInfo& appVersionInfo() {
  static const AppVersionInfo info{QStringLiteral(LIRAFON_VERSION), QStringLiteral(LIRAFON_BUILD_NUMBER)};
  return info;
}

}  // namespace lirafon
