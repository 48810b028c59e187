#include "app/window/window_title.h"

#include "app/window/shell_playback.h"
#include "app/window/status_bar_channel.h"
#include "core/settings/app_settings.h"
#include "core/settings/player_settings.h"
#include "core/text_format.h"
#include "core/text_pair.h"

namespace lirafon {

QString windowTitleText(bool playing, const std::optional<PlayingSong>& song) {
  // Without a song there is nothing paused or playing: the program's name alone.
  if (!song) {
    return QStringLiteral("Lirafon");
  }
  const QString state = playing ? tr2(QStringLiteral("正在播放"), QStringLiteral("Playing"))
                                : tr2(QStringLiteral("已暂停"), QStringLiteral("Paused"));
  return state + QStringLiteral(" - ") + song->title;
}

QStringList statusItemButtons(bool playing, const std::optional<PlayingSong>& song) {
  return {QStringLiteral("previous"), playing ? QStringLiteral("pause") : QStringLiteral("play"),
          QStringLiteral("next"), song && song->starred ? QStringLiteral("unlove") : QStringLiteral("love")};
}

WindowTitleSync::WindowTitleSync(ShellPlayback& playback, QWidget& window, StatusBarChannel* channel, QObject* parent)
    : QObject(parent), playback_(playback), window_(window), channel_(channel) {
  connect(&playback, &ShellPlayback::stateChanged, this, &WindowTitleSync::update);
}

void WindowTitleSync::update() {
  const bool playing = playback_.isPlaying();
  const std::optional<PlayingSong> song = playback_.playingSong();
  window_.setWindowTitle(windowTitleText(playing, song));
  if (!appSettings().playerSettings().enableStatusBarLyric) {
    return;
  }
  const std::optional<QString> songId = song ? std::optional(song->id) : std::nullopt;
  if (songId != lastSongId_) {
    lastSongId_ = songId;
    if (channel_) {
      channel_->updateLyrics(song ? std::optional(joinWithDash(song->title, song->artist)) : std::nullopt);
    }
  }
  if (channel_) {
    channel_->showStatusItems(statusItemButtons(playing, song), std::nullopt);
  }
}

}  // namespace lirafon
