/*
 * Combines the stored theme type with the system's dark preference on demand; no result is cached
 * here.
 */
#include "app/notifiers/appearance_notifier.h"

#include "app/app_theme.h"
#include "core/settings/app_settings.h"
#include "core/settings/theme_settings.h"

namespace lirafon {

bool AppearanceNotifier::isDark() const {
  return isDarkMode(themeModeFromSettings(appSettings().themeSettings().themeType), systemPrefersDark());
}

}  // namespace lirafon
