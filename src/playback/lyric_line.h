#pragma once

#include <QString>

namespace lirafon {

// The current lyric line of the playing song as the lyric tracking publishes it. A cleared line
// has index -1, an empty song id and no texts.
struct LyricLine {
  int index = -1;
  QString songId;
  QString previousLine;
  QString line;
  QString translation;
  QString nextLine;

  bool operator==(const LyricLine&) const = default;
};

}  // namespace lirafon
