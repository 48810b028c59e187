#include "ui/settings/theme_page_model.h"

#include "app/notifiers/app_notifiers.h"
#include "app/notifiers/appearance_notifier.h"
#include "app/window/root_app.h"
#include "core/event_bus.h"
#include "core/logger.h"
#include "core/settings/app_settings.h"
#include "core/settings/settings_savers.h"
#include "core/settings/theme_settings.h"
#include "core/settings_changed_event.h"

namespace lirafon {

namespace {

ThemeSettings& group() {
  return appSettings().themeSettings();
}

}  // namespace

ThemeServices ThemeServices::ofProcess() {
  return {
      .currentSeedColor =
          [] {
            RootApp* root = rootApp();
            return root != nullptr ? root->theme().seed().seedColor : themeSeedFromSettings(group()).seedColor;
          },
      .applyTheme =
          [](const ThemeSeed& seed) {
            if (RootApp* root = rootApp()) {
              root->onThemeChanged(seed);
            } else {
              logError(QStringLiteral("主题变更需要根视图"));
            }
          },
      .notifyAppearance =
          [] {
            if (AppNotifiers* notifiers = appNotifiers()) {
              emit notifiers->get<AppearanceNotifier>().changed();
            }
          },
  };
}

const QList<PrimaryColorChoice>& primaryColorChoices() {
  static const QList<PrimaryColorChoice> choices{
      {{QStringLiteral("默认"), QStringLiteral("Default")}, std::nullopt},
      {{QStringLiteral("红色"), QStringLiteral("Red")}, 0xFFF44336},
      {{QStringLiteral("粉色"), QStringLiteral("Pink")}, 0xFFE91E63},
      {{QStringLiteral("紫色"), QStringLiteral("Purple")}, 0xFF9C27B0},
      {{QStringLiteral("靛蓝色"), QStringLiteral("Indigo")}, 0xFF3F51B5},
      {{QStringLiteral("蓝色"), QStringLiteral("Blue")}, 0xFF2196F3},
      {{QStringLiteral("青色"), QStringLiteral("Cyan")}, 0xFF00BCD4},
      {{QStringLiteral("蓝绿色"), QStringLiteral("Teal")}, 0xFF009688},
      {{QStringLiteral("绿色"), QStringLiteral("Green")}, 0xFF4CAF50},
      {{QStringLiteral("黄绿色"), QStringLiteral("Lime")}, 0xFFCDDC39},
      {{QStringLiteral("黄色"), QStringLiteral("Yellow")}, 0xFFFFEB3B},
      {{QStringLiteral("橙色"), QStringLiteral("Orange")}, 0xFFFF9800},
  };
  return choices;
}

ThemePageModel::ThemePageModel(ThemeServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

ThemeType ThemePageModel::themeType() const {
  return group().themeType;
}

void ThemePageModel::setThemeType(ThemeType type) {
  group().themeType = type;
  saveThemeSettings();
  const QColor seed = services_.currentSeedColor ? services_.currentSeedColor() : QColor::fromRgba(kDefaultSeedColor);
  if (services_.applyTheme) {
    services_.applyTheme({seed, themeModeFromSettings(type)});
  }
  if (services_.notifyAppearance) {
    services_.notifyAppearance();
  }
  emit changed();
}

std::optional<QRgb> ThemePageModel::primaryColor() const {
  const std::optional<qint64>& stored = group().primaryColor;
  return stored ? std::optional(static_cast<QRgb>(*stored)) : std::nullopt;
}

void ThemePageModel::setPrimaryColor(std::optional<QRgb> color) {
  group().primaryColor = color ? std::optional<qint64>(*color) : std::nullopt;
  saveThemeSettings();
  if (services_.applyTheme) {
    services_.applyTheme({QColor::fromRgba(color.value_or(kDefaultSeedColor)), themeModeFromSettings(themeType())});
  }
  emit changed();
}

AlbumCoverStyle ThemePageModel::albumCoverStyle() const {
  return group().albumCoverStyle;
}

void ThemePageModel::setAlbumCoverStyle(AlbumCoverStyle style) {
  group().albumCoverStyle = style;
  saveThemeSettings();
  emit changed();
  appEventBus().fire(SettingsChangedEvent{});
}

bool ThemePageModel::powerSaveMode() const {
  return group().powerSaveMode;
}

void ThemePageModel::setPowerSaveMode(bool on) {
  group().powerSaveMode = on;
  saveThemeSettings();
  emit changed();
  appEventBus().fire(SettingsChangedEvent{});
}

bool ThemePageModel::showsCustomBackground() const {
  return themeType() == ThemeType::defaultTheme;
}

}  // namespace lirafon
