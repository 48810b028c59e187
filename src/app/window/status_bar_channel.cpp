#include "app/window/status_bar_channel.h"

#include "app/window/shell_playback.h"
#include "core/logger.h"
#include "core/settings/app_settings.h"
#include "core/settings/player_settings.h"

namespace lirafon {

void statusBarHandler(const QString& method, const QVariantMap& arguments, ShellPlayback& playback) {
  if (method != QStringLiteral("playControl")) {
    return;
  }
  const QString type = arguments.value(QStringLiteral("type")).toString();
  if (type == QStringLiteral("play") || type == QStringLiteral("pause")) {
    playback.togglePlayPause();
  } else if (type == QStringLiteral("next")) {
    playback.next();
  } else if (type == QStringLiteral("previous")) {
    playback.previous();
  } else if (type == QStringLiteral("love") || type == QStringLiteral("unlove")) {
    playback.toggleFavouriteOfCurrentSong();
  } else {
    logWarning(QStringLiteral("Unknown status bar button type: ") + type);
  }
}

void registerStatusBarChannel(StatusBarChannel& channel, ShellPlayback& playback) {
  QObject::connect(&channel, &StatusBarChannel::called, &playback,
                   [&playback](const QString& method, const QVariantMap& arguments) {
                     statusBarHandler(method, arguments, playback);
                   });
}

void showStatusItemsAtStartUp(StatusBarChannel& channel) {
  const PlayerSettings& settings = appSettings().playerSettings();
  if (settings.enableStatusBarLyric) {
    channel.showStatusItems(std::nullopt, static_cast<double>(settings.macStatusBarWidth));
  }
}

}  // namespace lirafon
