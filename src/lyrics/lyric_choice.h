#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/records/audio_info.h"
#include "core/records/song_entity.h"
#include "lyrics/confirm_lyrics.h"

namespace lirafon {

// What applying a lyric choice reaches: the library, the play queue and the user's own lyric
// service.
struct LyricChoiceServices {
  // The song by id through the current server; none without a server or a row.
  std::function<QCoro::Task<std::optional<SongEntity>>(QString id)> findSong;
  // Stores the text as the song's saved lyrics (its local state attached or made).
  std::function<QCoro::Task<void>(SongEntity song, QString lyrics)> saveLyrics;
  // Gives the queue entries of the song id the lyrics, and lets every lyric view rebuild.
  std::function<void(const QString& songId, const QString& lyrics)> applyToQueue;
  std::function<QCoro::Task<ConfirmOutcome>(LyricConfirmation confirmation)> confirm;
  // Told true before the song is looked up and false once its lyrics are stored (the loading
  // toast); may be empty.
  std::function<void(bool busy)> showBusy;

  // `songDetailExt` on the current server, the local-state store, the process's playback
  // controller and `confirmLyrics` over the general HTTP client.
  static LyricChoiceServices ofProcess();
};

struct LyricChoiceOutcome {
  // The song's row was found and the lyrics saved.
  bool stored = false;
  // None when no confirm address is set.
  std::optional<ConfirmOutcome> confirmation;
};

// The song by id through the current server (`songDetailExt`) with its local state; none
// without a current server or when the library does not know the song.
QCoro::Task<std::optional<SongEntity>> songOfCurrentServer(QString id);

// The text that stands for a song whose lyrics the user disabled: "暂无歌词" / "No lyrics" in
// the language of the moment. Having no timed line, it shows as a lyric without lines.
QString disabledLyricsText();

// Makes the lyrics (none: `disabledLyricsText`) the song's own: saved as its saved lyrics when
// its row is found, given to its queue entries in any case (a failed lookup or store is logged,
// "保存歌词失败：", and leaves `stored` false), then confirmed to the custom API's
// `lyricConfirmUrl` when one is set, with the candidate's id. The saved lyrics are written
// before the confirmation is sent, so a failed confirmation never undoes the choice.
QCoro::Task<LyricChoiceOutcome> applyLyricChoice(AudioInfo song, std::optional<QString> lyrics,
                                                 std::optional<QString> lyricsId, LyricChoiceServices services);

}  // namespace lirafon
