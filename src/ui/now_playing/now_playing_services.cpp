#include "ui/now_playing/now_playing_services.h"

#include "app/app_theme.h"
#include "app/notifiers/app_notifiers.h"
#include "app/notifiers/is_playing_notifier.h"
#include "app/notifiers/layout_notifier.h"
#include "app/notifiers/playback_info_notifier.h"
#include "app/screen_awake_lock.h"
#include "core/settings/app_settings.h"
#include "core/settings/theme_settings.h"
#include "playback/sleep_timer.h"
#include "ui/common/side_panel_notifier.h"
#include "ui/player_bar/screen_playback.h"
#include "ui/sidebar/main_layout_panels.h"

namespace lirafon {

NowPlayingServices NowPlayingServices::ofProcess(AppNotifiers& notifiers, std::function<QWidget*()> buildPlayerBar) {
  ScreenPlayback& playback = ScreenPlayback::instance();
  SidePanelNotifier& panel = notifiers.get<SidePanelNotifier>();
  return {
      .playback = &playback,
      .info = &notifiers.get<PlaybackInfoNotifier>(),
      .playing = &notifiers.get<IsPlayingNotifier>(),
      .layout = &notifiers.get<LayoutNotifier>(),
      .actions = NowPlayingActions::ofProcess(),
      .recommendSources = SongListsLoader::Sources::ofProcess(),
      .seekBar = {.sleepTimerEnd = [] { return SleepTimer::instance().endTime(); },
                  .now = [] { return QDateTime::currentDateTime(); },
                  .canSeek = [&playback] { return playback.currentPlayer() != nullptr; }},
      .openQueuePanel = [&panel] { openPlayQueuePanel(panel); },
      .keepScreenAwake = [](bool keep) { setKeepScreenAwake(keep); },
      .buildPlayerBar = std::move(buildPlayerBar),
      .seedColour = [] { return themeSeedFromSettings(appSettings().themeSettings()).seedColor; },
  };
}

}  // namespace lirafon
