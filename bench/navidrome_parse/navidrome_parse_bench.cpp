// Reads a 500-song and a 500-album page of the Navidrome native API, shaped like the server's
// answers (every member it sends, one song in ten with timed lyrics), the way the service does:
// the checked JSON decode and the readers. Beside each runs a bare nlohmann parse of the same
// bytes. The readers should cost at most three times the bare pass.

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <string>

#include "core/json_decode.h"
#include "servers/navidrome/navidrome_readers.h"

namespace lirafon {
namespace {

constexpr int kItems = 500;

std::string title(int index) {
  // A mix of Latin and Chinese titles, as real libraries hold.
  return index % 5 == 0 ? "月光 " + std::to_string(index) : "Track " + std::to_string(index);
}

std::string structuredLyrics(int index) {
  if (index % 10 != 0) {
    return "";
  }
  OrderedJson lines = OrderedJson::array();
  for (int line = 0; line < 30; ++line) {
    lines.push_back({{"start", 12000 + line * 4150}, {"value", "Line " + std::to_string(line) + " of the song"}});
  }
  return OrderedJson::array({{{"lang", "eng"}, {"line", lines}, {"synced", true}}}).dump();
}

std::string songPage() {
  OrderedJson songs = OrderedJson::array();
  for (int i = 0; i < kItems; ++i) {
    const std::string album = std::to_string(i / 12);
    const std::string artist = std::to_string(i / 40);
    songs.push_back({{"playCount", i % 9},
                     {"playDate", "2024-05-01T20:11:00Z"},
                     {"rating", i % 6},
                     {"starred", i % 7 == 0},
                     {"starredAt", "2024-03-02T09:00:00Z"},
                     {"bookmarkPosition", 0},
                     {"id", "0f3c9a2e7b" + std::to_string(i)},
                     {"libraryId", 1},
                     {"path", "Artist " + artist + "/Album " + album + "/" + title(i) + ".flac"},
                     {"title", title(i)},
                     {"album", "Album " + album},
                     {"artistId", "ar-" + artist},
                     {"artist", "Artist " + artist},
                     {"albumArtistId", "ar-" + artist},
                     {"albumArtist", "Artist " + artist},
                     {"albumId", "al-" + album},
                     {"hasCoverArt", true},
                     {"trackNumber", i % 12 + 1},
                     {"discNumber", 1},
                     {"year", 1999},
                     {"date", "1999-04-01"},
                     {"size", 32890512 + i},
                     {"suffix", "flac"},
                     {"duration", 245.37 + i % 60},
                     {"bitRate", 1030},
                     {"sampleRate", 44100},
                     {"bitDepth", 16},
                     {"channels", 2},
                     {"genre", "Rock"},
                     {"genres", {{{"id", "g1"}, {"name", "Rock"}}}},
                     {"orderTitle", "track " + std::to_string(i)},
                     {"orderAlbumName", "album " + album},
                     {"orderArtistName", "artist " + artist},
                     {"compilation", false},
                     {"comment", ""},
                     {"lyrics", structuredLyrics(i)},
                     {"bpm", 0},
                     {"rgAlbumGain", -7.82},
                     {"rgAlbumPeak", 0.988},
                     {"rgTrackGain", -8.1},
                     {"rgTrackPeak", 0.977},
                     {"mbzRecordingID", "6b1bd4c8-0a3e-4a8c-9d1a-5d7a3c0c2f11"},
                     {"createdAt", "2024-01-10T08:15:42.123456789Z"},
                     {"updatedAt", "2024-01-10T08:15:42.123456789Z"}});
  }
  return songs.dump();
}

std::string albumPage() {
  OrderedJson albums = OrderedJson::array();
  for (int i = 0; i < kItems; ++i) {
    const std::string artist = std::to_string(i / 4);
    albums.push_back({{"playCount", i % 9},
                      {"playDate", "2024-05-01T20:11:00Z"},
                      {"rating", i % 6},
                      {"starred", i % 7 == 0},
                      {"starredAt", "2024-03-02T09:00:00Z"},
                      {"id", "al-" + std::to_string(i)},
                      {"libraryId", 1},
                      {"name", title(i)},
                      {"artistId", "ar-" + artist},
                      {"artist", "Artist " + artist},
                      {"albumArtistId", "ar-" + artist},
                      {"albumArtist", "Artist " + artist},
                      {"maxYear", 1999},
                      {"minYear", 1999},
                      {"date", "1999-04-01"},
                      {"compilation", false},
                      {"songCount", 12},
                      {"duration", 2627.9},
                      {"size", 312000000},
                      {"genre", "Rock"},
                      {"genres", {{{"id", "g1"}, {"name", "Rock"}}}},
                      {"orderAlbumName", "album " + std::to_string(i)},
                      {"orderAlbumArtistName", "artist " + artist},
                      {"mbzAlbumId", "1c3d4e5f-0a3e-4a8c-9d1a-5d7a3c0c2f11"},
                      {"imageFiles", "/music/cover.jpg"},
                      {"createdAt", "2024-01-10T08:15:42.5Z"},
                      {"updatedAt", "2024-01-10T08:15:42.5Z"}});
  }
  return albums.dump();
}

void report(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kItems);
}

void bareParse(benchmark::State& state, const std::string& page) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(OrderedJson::parse(page));
  }
  report(state, page.size());
}

template <typename Record, typename Read>
void readPage(benchmark::State& state, const std::string& page, Read read) {
  for (auto _ : state) {
    const OrderedJson answer = decodeJson(page);
    QList<Record> records;
    records.reserve(kItems);
    for (const OrderedJson& object : answer) {
      records.append(read(object));
    }
    benchmark::DoNotOptimize(records);
  }
  report(state, page.size());
}

void bareSongPage(benchmark::State& state) {
  bareParse(state, songPage());
}
void songPageToSongs(benchmark::State& state) {
  readPage<Song>(state, songPage(), songFromNavidrome);
}
void bareAlbumPage(benchmark::State& state) {
  bareParse(state, albumPage());
}
void albumPageToAlbums(benchmark::State& state) {
  readPage<Album>(state, albumPage(), albumFromNavidrome);
}

BENCHMARK(bareSongPage)->Unit(benchmark::kMillisecond);
BENCHMARK(songPageToSongs)->Unit(benchmark::kMillisecond);
BENCHMARK(bareAlbumPage)->Unit(benchmark::kMillisecond);
BENCHMARK(albumPageToAlbums)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lirafon

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
