#pragma once

#include <QList>
#include <QObject>
#include <QRgb>

#include <functional>
#include <optional>

#include "app/desktop_lyrics/desktop_lyric_state.h"
#include "core/enums.h"
#include "core/records/audio_info.h"
#include "playback/clock.h"
#include "playback/debounce.h"

namespace lirafon {

class StatusBarChannel;

// What the lyric settings page reaches: the status items, playback, the desktop-lyrics link
// and the window's height.
struct LyricSettingsServices {
  // None when this desktop has no status items.
  std::function<StatusBarChannel*()> statusBar;
  std::function<bool()> isPlaying;
  std::function<std::optional<AudioInfo>()> playingSong;
  std::function<bool()> showDesktopLyric;
  std::function<void(bool force)> hideDesktopLyric;
  std::function<void(DesktopLyricState state)> sendDesktopLyricState;
  std::function<void(bool open)> setInLyricSettingsPage;
  // Switches the desktop lyrics on or off, as the menu bar and the tray do.
  std::function<void()> toggleDesktopLyric;
  std::function<int()> windowHeight;
  Clock* clock = nullptr;

  static LyricSettingsServices ofProcess();
};

// The lyric settings page's rows: the status-bar lyric and its width, the lyric notification,
// the short-lyric filter and, while the desktop lyrics are on, their look. Every change is made
// in the live settings; switches, the display type, the reset and the colour save at once, the
// three desktop-lyric sliders 1 s after their last step, the width when its drag ends. Each
// change of the desktop lyrics' look reaches their window at once. `changed` also follows the
// desktop lyrics being switched elsewhere.
class LyricSettingsModel : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMinimumWidth = 150;
  static constexpr int kMaximumWidth = 300;
  static constexpr std::chrono::milliseconds kSaveDelay{1000};

  explicit LyricSettingsModel(LyricSettingsServices services, QObject* parent = nullptr);
  // Leaving the page.
  ~LyricSettingsModel() override;

  // The page opened: the desktop-lyrics window shows while the page is open.
  void open();

  bool statusBarLyric() const;
  void setStatusBarLyric(bool on);
  int statusBarWidth() const;
  // While the width slider moves: the status item resizes, nothing is saved.
  void dragStatusBarWidth(int width);
  void endStatusBarWidthDrag();
  // "300 pt".
  QString statusBarWidthText() const;

  bool lyricsNotify() const;
  void setLyricsNotify(bool on);
  bool ignoreShortLyrics() const;
  void setIgnoreShortLyrics(bool on);

  // The desktop lyrics' own switch; their look shows while they are on.
  bool desktopLyric() const { return showsDesktopSection(); }
  void setDesktopLyric(bool on);
  bool showsDesktopSection() const;
  void resetDesktopLyric();
  DesktopLyricDisplayType displayType() const;
  void setDisplayType(DesktopLyricDisplayType type);
  double offset() const;
  void setOffset(double offset);
  // The larger of the window's height less 100 and the stored offset.
  double offsetMaximum() const;
  double opacity() const;
  void setOpacity(double opacity);
  double textSize() const;
  void setTextSize(double size);
  qint64 textColour() const;
  void setTextColour(qint64 argb);

  // The two pages of nine preset colours of the colour row.
  static QList<QList<QRgb>> paletteColours();
  bool savePending() const { return debouncedSave_.pending(); }

 signals:
  void changed();

 private:
  void sendState();
  void lookChanged();

  LyricSettingsServices services_;
  Debounce debouncedSave_;
  bool opened_ = false;
};

}  // namespace lirafon
