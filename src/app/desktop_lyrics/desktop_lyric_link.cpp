#include "app/desktop_lyrics/desktop_lyric_link.h"

#include <QPointer>

#include <exception>

#include "app/app_lifecycle.h"
#include "core/app_lifecycle_event.h"
#include "core/event_bus.h"
#include "core/logger.h"
#include "core/settings/app_settings.h"
#include "core/settings/settings_savers.h"
#include "core/text_format.h"
#include "core/text_pair.h"
#include "app/desktop_lyrics/desktop_lyric_channel.h"
#include "app/desktop_lyrics/desktop_lyric_switched_event.h"
#include "playback/audio_player.h"
#include "playback/media_session_handler.h"
#include "playback/playback_controller.h"
#include "playback/sound_services.h"

namespace lirafon {

namespace {

QPointer<DesktopLyricLink>& linkSlot() {
  static QPointer<DesktopLyricLink> link;
  return link;
}

DesktopLyricLink* installedLink() {
  DesktopLyricLink* link = linkSlot().data();
  if (link == nullptr) {
    logError(QStringLiteral("The desktop lyrics were used before start-up installed their link"));
  }
  return link;
}

bool desktopLyricsOn() {
  return appSettings().playerSettings().enableDesktopLyric;
}

QString turnedOnText() {
  return tr2(QStringLiteral("桌面歌词已开启"), QStringLiteral("Desktop lyrics are turned on"));
}

}  // namespace

DesktopLyricLink::DesktopLyricLink(DesktopLyricChannel& channel, PlaybackController& controller, Clock& clock,
                                   QObject* parent)
    : QObject(parent), channel_(channel), controller_(controller), clock_(clock) {
  controller_.playerEvents().on<LyricLineEvent>(this, [this](const LyricLineEvent& event) { onLyricLine(event.lyricLine); });
  controller_.playerEvents().on<PlayingEvent>(this, [this](const PlayingEvent& event) { onPlaying(event.playing); });
  controller_.playerEvents().on<AudioInfoEvent>(this, [this](const AudioInfoEvent&) { onSong(); });
  appEventBus().subscribe<AppLifecycleEvent>(this, [this](const AppLifecycleEvent& event) { onLifecycle(event.state); });
}

DesktopLyricLink::~DesktopLyricLink() = default;

bool DesktopLyricLink::isPlaying() const {
  const std::shared_ptr<AudioPlayer> player = controller_.currentPlayer();
  return player && player->isPlaying();
}

std::optional<QString> DesktopLyricLink::songLine() const {
  const std::optional<AudioInfo> song = controller_.currentPlayingSong();
  if (!song) {
    return std::nullopt;
  }
  return joinWithDash(song->title, song->artist);
}

std::optional<QString> DesktopLyricLink::noLyricsLine() const {
  const std::optional<AudioInfo> song = controller_.currentPlayingSong();
  const bool hasLyrics = song && ((song->splitLyrics && !isNullOrBlank(song->splitLyrics->lyric)) ||
                                  (song->lyrics && !isNullOrBlank(*song->lyrics)));
  if (!song || hasLyrics) {
    return std::nullopt;
  }
  return tr2(QStringLiteral("暂无歌词"), QStringLiteral("No lyrics"));
}

DesktopLyricState DesktopLyricLink::songWithoutLyricsState() const {
  return {.isPlaying = true, .firstLine = songLine(), .secondLine = noLyricsLine(), .useLastLyric = false};
}

void DesktopLyricLink::sendDesktopLyricState(DesktopLyricState state) {
  if (!windowOpen_) {
    return;
  }
  state.inSettingPage = inLyricSettingsPage_;
  state.inBackground = isInBackground();
  channel_.send(state.toMessage());
}

bool DesktopLyricLink::showDesktopLyric() {
  bool permitted = false;
  try {
    permitted = channel_.permitted();
  } catch (const std::exception& error) {
    logWarning(QStringLiteral("桌面歌词窗口权限检查失败：") + QString::fromUtf8(error.what()));
  }
  if (!permitted) {
    return false;
  }
  if (!windowOpen_) {
    channel_.show(turnedOnText());
    windowOpen_ = true;
    const bool playing = isPlaying();
    sendDesktopLyricState({.isPlaying = playing,
                           .firstLine = playing ? songLine() : std::nullopt,
                           .secondLine = playing ? noLyricsLine() : std::nullopt,
                           .useLastLyric = false,
                           .playerSettings = appSettings().playerSettings()});
  }
  return true;
}

void DesktopLyricLink::hideDesktopLyric(bool force) {
  if (windowOpen_ && (force || !inLyricSettingsPage_)) {
    channel_.close();
    windowOpen_ = false;
  }
}

void DesktopLyricLink::toggleDesktopLyric() {
  PlayerSettings& settings = appSettings().playerSettings();
  if (settings.enableDesktopLyric) {
    hideDesktopLyric(true);
    settings.enableDesktopLyric = false;
  } else {
    if (!showDesktopLyric()) {
      logWarning(QStringLiteral("未授予悬浮窗权限，不能开启桌面歌词"));
      return;
    }
    settings.enableDesktopLyric = true;
    // The window opened with the settings of before, in which the desktop lyrics were off, and
    // would draw nothing until the settings page sent it others.
    sendDesktopLyricState(settingsState());
    // Only here: the window also opens on its own each time the app goes to the background.
    channel_.announce(turnedOnText());
  }
  savePlayerSettings();
  appEventBus().fire(DesktopLyricSwitchedEvent{settings.enableDesktopLyric});
  if (MediaSessionHandler* session = mediaSessionHandler()) {
    session->publishPlaybackState();
  }
  logInfo(QStringLiteral("桌面歌词开关：") + (settings.enableDesktopLyric ? QStringLiteral("true") : QStringLiteral("false")));
}

DesktopLyricState DesktopLyricLink::settingsState() const {
  return {.isPlaying = isPlaying(), .useLastLyric = true, .playerSettings = appSettings().playerSettings()};
}

void DesktopLyricLink::onLyricLine(const std::optional<LyricLine>& line) {
  if (!desktopLyricsOn()) {
    return;
  }
  const bool hasLine = line && !line->line.isEmpty();
  std::optional<QString> second;
  switch (appSettings().playerSettings().desktopLyricDisplayType) {
    case DesktopLyricDisplayType::doubleLine:
      second = line ? std::optional(line->nextLine) : std::nullopt;
      break;
    case DesktopLyricDisplayType::singleLineWithTranslation:
      second = line ? std::optional(line->translation) : std::nullopt;
      break;
    case DesktopLyricDisplayType::singleLine:
      break;
  }
  if (!hasLine && noLyricsLine()) {
    second = noLyricsLine();
  }
  sendDesktopLyricState({.isPlaying = isPlaying(),
                         .firstLine = hasLine ? std::optional(line->line) : songLine(),
                         .secondLine = second,
                         .useLastLyric = false});
}

void DesktopLyricLink::onPlaying(bool playing) {
  if (!desktopLyricsOn()) {
    return;
  }
  const bool state = controller_.currentPlayer() ? playing : false;
  if (lastPlayState_ == state) {
    return;
  }
  lastPlayState_ = state;
  if (!state) {
    sendDesktopLyricState({.isPlaying = false, .useLastLyric = true});
    hideTimer_ = clock_.start(kHideAfterPause, false, [this] {
      hideTimer_.reset();
      if (!isPlaying() && isInBackground()) {
        hideDesktopLyric();
      }
    });
    return;
  }
  // The lines of a song with lyrics come with its positions; one without gets none.
  sendDesktopLyricState(noLyricsLine() ? songWithoutLyricsState() : DesktopLyricState{.isPlaying = true});
  if (isInBackground()) {
    showDesktopLyric();
  }
}

void DesktopLyricLink::onSong() {
  if (desktopLyricsOn() && isPlaying() && noLyricsLine()) {
    sendDesktopLyricState(songWithoutLyricsState());
  }
}

void DesktopLyricLink::onLifecycle(const QString& state) {
  if (!desktopLyricsOn()) {
    return;
  }
  if (state == kLifecycleResumed) {
    inLyricSettingsPage_ ? static_cast<void>(showDesktopLyric()) : hideDesktopLyric();
  } else if (state == kLifecycleSuspended || state == kLifecycleInactive) {
    isPlaying() ? static_cast<void>(showDesktopLyric()) : hideDesktopLyric(true);
  }
}

DesktopLyricLink* desktopLyricLink() {
  return linkSlot().data();
}

void installDesktopLyricLink(DesktopLyricLink* link) {
  linkSlot() = link;
}

bool showDesktopLyric() {
  DesktopLyricLink* link = installedLink();
  return link && link->showDesktopLyric();
}

void hideDesktopLyric(bool force) {
  if (DesktopLyricLink* link = installedLink()) {
    link->hideDesktopLyric(force);
  }
}

void toggleDesktopLyric() {
  if (DesktopLyricLink* link = installedLink()) {
    link->toggleDesktopLyric();
  }
}

void sendDesktopLyricState(DesktopLyricState state) {
  if (DesktopLyricLink* link = installedLink()) {
    link->sendDesktopLyricState(std::move(state));
  }
}

}  // namespace lirafon
