#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace lirafon {

class ShellPlayback;
class StatusBarChannel;
struct PlayingSong;

// "正在播放" / "Playing" or "已暂停" / "Paused", " - ", and the playing song's title; "Lirafon"
// alone when no song is loaded.
QString windowTitleText(bool playing, const std::optional<PlayingSong>& song);
// The status items' four buttons: "previous", "pause" while playing else "play", "next", and
// "unlove" for a favourite playing song, else "love".
QStringList statusItemButtons(bool playing, const std::optional<PlayingSong>& song);

// After every publication of the playback state: the window title, and while the status-bar
// lyric is on, the status items' buttons and, once per song, the song's "title - artist" as
// their lyric.
class WindowTitleSync : public QObject {
  Q_OBJECT

 public:
  // The channel may be none (no status items on this desktop).
  WindowTitleSync(ShellPlayback& playback, QWidget& window, StatusBarChannel* channel, QObject* parent = nullptr);

  void update();

 private:
  ShellPlayback& playback_;
  QWidget& window_;
  QPointer<StatusBarChannel> channel_;
  std::optional<QString> lastSongId_;
};

}  // namespace lirafon
