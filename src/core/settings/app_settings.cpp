#include "core/settings/app_settings.h"

namespace lirafon {

AppSettings& appSettings() {
  static AppSettings settings;
  return settings;
}

}  // namespace lirafon
