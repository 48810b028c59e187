#include "playback/now_playing_sources.h"

#include "playback/cover_file_lookup.h"
#include "playback/cover_palette_extraction.h"
#include "playback/song_lyrics_lookup.h"

namespace lirafon {

NowPlayingSources processNowPlayingSources() {
  NowPlayingSources sources;
  sources.fetchCoverFile = [](CoverSource source) { return fetchCoverFile(std::move(source)); };
  sources.fetchSongLyrics = [](SongEntity song) { return fetchSongLyrics(std::move(song)); };
  sources.extractPalette = [](QImage image) { return extractCoverPaletteOffLoop(std::move(image)); };
  return sources;
}

}  // namespace lirafon
