#pragma once

#include <QObject>

#include <memory>
#include <optional>

#include "app/desktop_lyrics/desktop_lyric_state.h"
#include "playback/clock.h"
#include "playback/lyric_line.h"

namespace lirafon {

class DesktopLyricChannel;
class PlaybackController;

// The main window's side of the desktop lyrics: when the window opens and closes, and what each
// message carries. It follows, for its lifetime, the lyric lines and the playing flag of the
// controller's app-wide channel and the application's lifecycle: while the desktop lyrics are
// on, a song that plays with the main window in the background opens the window, lines follow,
// a pause shows the paused text and 3 s later closes the window (unless playing resumed or the
// main window came back), and the main window coming to the front closes it, except while the
// lyric settings page is open.
//
// This desktop tells a window in the background as "inactive": the application is never
// "paused" here, so both put the window in the background for the desktop lyrics.
class DesktopLyricLink : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kHideAfterPause{3000};

  DesktopLyricLink(DesktopLyricChannel& channel, PlaybackController& controller, Clock& clock = systemClock(),
                   QObject* parent = nullptr);
  ~DesktopLyricLink() override;

  bool windowOpen() const { return windowOpen_; }
  bool inLyricSettingsPage() const { return inLyricSettingsPage_; }
  void setInLyricSettingsPage(bool open) { inLyricSettingsPage_ = open; }

  // Sends the state while the window is open, the two flags set as they stand now.
  void sendDesktopLyricState(DesktopLyricState state);
  // Opens the window when it is not open (and sends it the current state); false when the
  // window may not be shown.
  bool showDesktopLyric();
  // Closes an open window unless the lyric settings page is open (or when forced).
  void hideDesktopLyric(bool force = false);
  // Switches the desktop lyrics on or off, stores the choice and fires DesktopLyricSwitchedEvent;
  // switched on, the user is told so. A window that may not be shown leaves them off.
  void toggleDesktopLyric();

  // The state the lyric settings page sends after a change: no lines, the last ones kept, with
  // the current player settings.
  DesktopLyricState settingsState() const;

 private:
  bool isPlaying() const;
  // "title - artist" of the song that plays, none without one.
  std::optional<QString> songLine() const;
  // "No lyrics" for a song that has none: the lyric tracking sends it no lines, and the window
  // would go on asking to wait for the song to play.
  std::optional<QString> noLyricsLine() const;
  // A song that plays without lyrics: its name and that it has none.
  DesktopLyricState songWithoutLyricsState() const;
  void onLyricLine(const std::optional<LyricLine>& line);
  void onPlaying(bool playing);
  void onSong();
  void onLifecycle(const QString& state);

  DesktopLyricChannel& channel_;
  PlaybackController& controller_;
  Clock& clock_;
  bool windowOpen_ = false;
  bool inLyricSettingsPage_ = false;
  std::optional<bool> lastPlayState_;
  std::unique_ptr<ClockTimer> hideTimer_;
};

// The process's link, installed by the views' start-up; null before.
DesktopLyricLink* desktopLyricLink();
void installDesktopLyricLink(DesktopLyricLink* link);

// Over the process's link; each logs an error and does nothing (false) before it is installed.
bool showDesktopLyric();
void hideDesktopLyric(bool force = false);
void toggleDesktopLyric();
void sendDesktopLyricState(DesktopLyricState state);

}  // namespace lirafon
