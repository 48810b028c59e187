#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "core/enums.h"

namespace lirafon {

// The song that plays, as the shell shows it.
struct PlayingSong {
  QString id;
  QString title;
  QString artist;
  bool starred = false;

  bool operator==(const PlayingSong&) const = default;
};

// What the shell (menu bar, keys, window title, tray and status items) asks of playback. The
// playback controller stands behind it; until players exist nothing plays.
class ShellPlayback : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Whether there is a current player to toggle.
  virtual bool hasPlayer() const = 0;
  virtual bool isPlaying() const = 0;
  virtual std::optional<PlayingSong> playingSong() const = 0;
  // The current queue's play mode; `all` without a queue.
  virtual PlayMode playMode() const = 0;

  // Toggles the current player between playing and paused; nothing without one.
  virtual void togglePlayPause() = 0;
  virtual void previous() = 0;
  virtual void next() = 0;
  virtual void setPlayMode(PlayMode mode) = 0;
  // Marks the playing song as a favourite or unmarks it; nothing when no song plays.
  virtual void toggleFavouriteOfCurrentSong() = 0;
  // The stored volume changed: the players apply it.
  virtual void applyVolume() = 0;

 signals:
  // The queue changed (its songs, order or play mode).
  void queueChanged();
  // The playing song or the playing state changed: after every publication of the state.
  void stateChanged();
};

}  // namespace lirafon
