#pragma once

#include <QString>

namespace lirafon {

// One lyrics candidate for a song.
struct LyricsInfo {
  QString title;
  QString artist;
  QString id;      // the source's id of the lyrics, empty when none
  QString plugin;  // the source's name, e.g. "Subsonic API"
  QString lyric;   // LRC text

  QString toString() const;
};

}  // namespace lirafon
