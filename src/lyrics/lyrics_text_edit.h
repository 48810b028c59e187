#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/records/song_entity.h"

namespace lirafon {

class PlaybackController;

// How the lyrics text page shows a song's lyric; every combination is valid.
struct LyricsTextView {
  // The song's stored offset baked into the time tags.
  bool offsetApplied = true;
  // Lines holding a lyric and its translation split into two lines.
  bool separated = false;
  // The machine translation in place of the text, once there is one.
  bool translated = false;
};

// A song's lyric as the user last chose it: its saved lyrics, else its own lyric, else "".
QString baseLyricsText(const SongEntity& song);

// The text the page shows, and what saving it stores: the base text, replaced by the
// translation while `translated` holds one that is not blank, then shifted by the song's
// stored offset while `offsetApplied`, then split while `separated`; in that order. "" without
// a song.
QString shownLyricsText(const std::optional<SongEntity>& song, const LyricsTextView& view,
                        const QString& translatedText);

// Stores the text as the song's saved lyrics in its local state (made when it has none); with
// `clearOffset` the stored offset goes too, since the text already carries it.
QCoro::Task<void> saveLyricsText(QString songId, QString text, bool clearOffset);

// Gives the saved text to the song's queue entries and, with `clearOffset`, an offset of 0:
// the playing song shows what was saved at once, and an offset the text already carries is
// never applied again by the line tracking or stored again from the offset bar.
void applySavedTextToQueue(PlaybackController& controller, const QString& songId, const QString& text, bool clearOffset);

}  // namespace lirafon
