#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

#include "app/routes/route_match.h"
#include "core/enums.h"
#include "core/records/audio_info.h"
#include "playback/lyric_line.h"
#include "playback/playback_position.h"

namespace lirafon {

class ScreenPlayback;

// Minutes (never wrapped into hours) and seconds, each of at least two digits: 75:02.
QString barTimeText(std::chrono::microseconds time);

// The two lines of the bar's middle area at rest.
struct BarLines {
  QString bold;
  QString plain;

  bool operator==(const BarLines&) const = default;
};

// The state behind the player control bar. It owns no playback state: it follows the current
// entry, the playing flag, the position, the queue and the lyric line from the player's streams,
// and its commands go to playback. Each part of the bar has its own change signal, so a
// position update (several a second) touches only the progress line and the time text.
class PlayerBarModel : public QObject {
  Q_OBJECT

 public:
  // What the bar asks of the layers around it; a hook that is not set does nothing.
  struct Hooks {
    // Marks (true) or unmarks the song as a favourite.
    std::function<void(const QString& songId, bool favourite)> setFavourite;
    std::function<void()> openQueuePanel;
    // The artist page of a song (its album artist first).
    std::function<void(const QString& songId)> openArtistPage;
    // The song menu of the song that plays.
    std::function<void()> openSongMenu;
    // Push a page on the shell's navigator: by location, or by route name with a query.
    std::function<void(const QString& location)> push;
    std::function<void(const QString& name, const RouteParameters& query)> pushNamed;
    std::function<void(std::chrono::milliseconds delay, std::function<void()> action)> later;
    // The end time of a counting sleep timer.
    std::function<std::optional<QDateTime>()> sleepTimerEnd;
    std::function<QDateTime()> now;
  };

  static constexpr std::chrono::milliseconds kSongInfoDelay{200};

  PlayerBarModel(ScreenPlayback& playback, bool atWindowBottom, Hooks hooks, QObject* parent = nullptr);

  bool atWindowBottom() const { return atWindowBottom_; }
  const std::optional<AudioInfo>& currentItem() const { return item_; }
  bool playing() const { return playing_; }
  const PlaybackPosition& position() const { return position_; }
  PlayMode playMode() const { return playMode_; }
  bool starred() const { return item_ && item_->starred; }

  // The title, "Lirafon" when nothing is queued.
  QString titleText() const;
  // Artists, " - " and album; empty without a current entry.
  QString subtitleText() const;
  QString timeText() const;
  // 0 .. pageCount-1: one page of the title pager per queue entry in play order; one page
  // without a current entry or with an empty queue.
  int pageCount() const;
  // The current play-order position; none without a queue or current position.
  std::optional<int> currentQueueIndex() const;
  // What a page of the title pager shows: the page the pager stands on (`shownIndex`) the
  // current lyric line while one is shown, every page its queue entry's title and artists
  // and album.
  BarLines pageLines(int page, int shownIndex) const;
  // The entry at a play-order position: its title, then its artists and album ("Lirafon" and
  // "Connect your music" beyond the queue); the playing song in place of the entry at
  // `shownIndex`.
  BarLines queueItemTitleLines(int position, int shownIndex) const;
  // The lyric line: the line over the line after it, or over the line before it when there is
  // none after; with `showTitleInControlBar` the song's title and artists in place of the second
  // line (of the line itself when there is no second line).
  BarLines currentLyricLines(const LyricLine& line) const;
  const std::optional<LyricLine>& lyricLine() const { return lyricLine_; }
  // Whether the playing stream is transcoded by the server.
  bool transcoding() const { return transcoding_; }
  // 0..1 of the duration.
  double progress() const;

  void previous();
  void next();
  void togglePlayPause();
  // A fraction 0..1 of the duration; nothing without a player.
  void seekToFraction(double fraction);
  void cyclePlayMode();
  void toggleFavourite();
  // Opens the queue panel only when the queue has songs.
  void openQueue();
  // The mini cover's tap: opens or closes the now-playing view.
  void toggleNowPlaying();
  // The double taps turned on on the gestures page: the cover's favourites the song, the lyric
  // line's switches its second line, the queue button's opens the queue.
  bool coverDoubleTapOn() const;
  bool lyricDoubleTapOn() const;
  bool queueDoubleTapOn() const;
  // The lyric line's double tap: its second line becomes the translation, or again the next
  // line; stored, and the open views are told.
  void toggleLyricSecondLine();
  // Open now-playing view: closes it and shows the song's details; closed: opens it.
  void onTitleTap();
  void openArtistOfCurrentSong();
  // The bar's context menu: the song menu of the song that plays; nothing without one.
  void openSongMenuOfCurrentSong();
  // The album of the current song as a song list.
  void openAlbumOfCurrentSong();

 signals:
  void itemChanged();
  void playingChanged();
  void positionChanged();
  void playModeChanged();
  void suffixChanged();
  void lyricChanged();
  // The queue changed: the title pager follows it.
  void queueChanged();

 private:
  void setItem(const std::optional<AudioInfo>& item);
  void followQueue();
  QString suffixText() const;

  ScreenPlayback& playback_;
  bool atWindowBottom_;
  Hooks hooks_;
  std::optional<AudioInfo> item_;
  bool playing_ = false;
  PlaybackPosition position_;
  PlayMode playMode_ = PlayMode::all;
  std::optional<LyricLine> lyricLine_;
  bool transcoding_ = false;
};

}  // namespace lirafon
