#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "playback/lyric_line.h"
#include "playback/media_session_state.h"

namespace lirafon {

class MediaSessionHandler;
class PlaybackController;
struct AudioInfo;

// Hands every lyric line to what shows the lyric outside the lyric views, as the player
// settings ask: the media session's item (its title and artist with the lock-screen lyric, its
// current-lyrics extra with the system status-bar lyric) and the status items' lyric.
class LyricLinePush : public QObject {
  Q_OBJECT

 public:
  // `updateStatusBarLyric` sends the status items their lyric; none when this desktop has none.
  LyricLinePush(PlaybackController& controller, MediaSessionHandler& session,
                std::function<void(const QString&)> updateStatusBarLyric, QObject* parent = nullptr);

  void pushCurrentLyricLine(const std::optional<LyricLine>& record);

 private:
  PlaybackController& controller_;
  MediaSessionHandler& session_;
  std::function<void(const QString&)> updateStatusBarLyric_;
};

// The session's item for the song and the line: `lockLyric` puts the line in the title and "title - artist" in the artist;
// `systemStatusBarLyric` fills the current-lyrics extra.
MediaItem itemWithLyricLine(MediaItem item, const AudioInfo& song, const std::optional<LyricLine>& record,
                            bool lockLyric, bool systemStatusBarLyric);

}  // namespace lirafon
