#pragma once

#include <QObject>

#include <memory>
#include <optional>

#include "core/records/audio_info.h"
#include "lyric_text/lyric_model.h"
#include "playback/lyric_line.h"
#include "playback/playback_position.h"

namespace lirafon {

class PlaybackController;

// Works out the current lyric line from every position report of the local player and publishes
// it on the controller's app-wide channel (LyricLineEvent), right after the position: only when
// the line changes or the song's lyric was replaced (an edited text reaches the desktop lyrics
// without waiting for the next line), a cleared line only once, so the views that follow it
// redraw a few times a song, not five times a second. The lyric model of the current song is
// built once per lyric.
class LyricLineTracker : public QObject {
  Q_OBJECT

 public:
  // Follows the positions the controller publishes from now on.
  explicit LyricLineTracker(PlaybackController& controller, QObject* parent = nullptr);

  void trackLyricLine(const PlaybackPosition& position);
  // The line last published; none when none is shown.
  const std::optional<LyricLine>& record() const { return record_; }

 private:
  enum class Shown { nothing, noSong, cleared, line };

  const AudioInfo* currentEntry() const;
  // Builds the model anew when the entry's lyric is not the one it was built from; true then.
  bool rebuildModelFor(const AudioInfo& entry);
  void clear();
  // Publishes the line at `index`, unless it is the line `published` still on show; a new lyric
  // starts from an empty line.
  void followLine(const AudioInfo& entry, int index, bool newLyric,
                  const std::optional<LyricLine>& published = std::nullopt);
  // The line on show once more, with the settings as they are now; published when it changed.
  void followLineAgain();

  PlaybackController& controller_;
  std::optional<LyricLine> record_;
  Shown shown_ = Shown::nothing;
  // The lyric the model was built from (held, so its address stays its own).
  std::shared_ptr<const SplitLyrics> modelLyrics_;
  bool modelBuilt_ = false;
  LyricModel model_;
};

// The next line text after the last line: "(" + the ending tip + ")", the tip "End" when none
// is set, with {nTitle}, {nArtist} and {nAlbum} of the song that plays next ("无" when there is
// none or it lacks the value).
QString lyricEndingText(const std::optional<QString>& tip, const std::optional<AudioInfo>& nextSong);

}  // namespace lirafon
