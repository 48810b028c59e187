#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/enums.h"
#include "core/records/song_entity.h"
#include "playback/now_playing_sources.h"

namespace lirafon {

// What a lyric search may be told besides the song.
struct SongLyricsOptions {
  std::optional<QString> title;
  std::optional<QString> artist;
  int limit = 1;
  // None: the custom API settings' preference.
  std::optional<DataSourceType> source;
};

// The lyric candidates of a song from the current server or the user's own lyric service,
// whichever the custom API settings put first, the other one asked when the first finds
// nothing; (none, empty) offline or without a current server. The song is refreshed from the
// server first. Failures of the server's `getLyrics` are thrown; the lyric service never throws.
QCoro::Task<SongLyrics> fetchSongLyrics(SongEntity song, SongLyricsOptions options = {});

}  // namespace lirafon
