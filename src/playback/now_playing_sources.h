#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/enums.h"
#include "core/records/audio_info.h"
#include "core/records/lyrics_info.h"
#include "core/records/song_entity.h"
#include "core/records/cover_source.h"

namespace lirafon {

// The cover's address and its file in the cover cache; either may be missing.
struct CoverFile {
  std::optional<QString> url;
  std::optional<QString> filePath;
};

// Where lyrics came from and the candidates, best first.
struct SongLyrics {
  DataSourceType source = DataSourceType::none;
  QList<LyricsInfo> candidates;
};

// What the now-playing load takes from the layers that start-up wires in (the cover lookup, the
// lyric sources, the palette facility). A missing function finds nothing (no cover file, no
// lyrics, an empty palette) and logs that start-up did not install it.
struct NowPlayingSources {
  std::function<QCoro::Task<CoverFile>(CoverSource)> fetchCoverFile;
  std::function<QCoro::Task<SongLyrics>(SongEntity)> fetchSongLyrics;
  std::function<QCoro::Task<CoverPalette>(QImage)> extractPalette;
};

// The process's sources: the cover lookup over the cover cache, the song's lyrics from the
// server or the user's lyric service, and the palette extraction off the event loop.
NowPlayingSources processNowPlayingSources();

}  // namespace lirafon
