// Parses a 500-song "song.cgi list" answer and a 500-album "album.cgi list" answer of Audio
// Station into records, beside a bare nlohmann parse of the same bytes. Each reader (parse
// included) should cost at most three times the bare parse of its answer.

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <string>

#include "core/json_decode.h"
#include "servers/audiostation/audio_station_envelope.h"
#include "servers/audiostation/audio_station_readers.h"

namespace lirafon {
namespace {

constexpr int kItems = 500;

std::string titleOf(int index) {
  // A mix of Latin and Chinese names, as real libraries hold.
  return index % 5 == 0 ? "月光 " + std::to_string(index) : "Track " + std::to_string(index);
}

std::string songListAnswer() {
  OrderedJson songs = OrderedJson::array();
  for (int i = 0; i < kItems; ++i) {
    const std::string album = "Album " + std::to_string(i / 12);
    const std::string artist = i % 3 == 0 ? "周杰伦" : "Artist " + std::to_string(i / 40);
    songs.push_back(
        {{"additional",
          {{"song_audio",
            {{"bitrate", 320000}, {"channel", 2}, {"codec", "flac"}, {"container", "flac"}, {"duration", 245},
             {"filesize", 30642443}, {"frequency", 44100}}},
           {"song_rating", {{"rating", i % 6}}},
           {"song_tag",
            {{"album", album}, {"album_artist", artist}, {"artist", artist}, {"comment", ""}, {"composer", ""},
             {"disc", 1}, {"genre", "Pop"}, {"track", i % 12 + 1}, {"year", 2003},
             {"rg_track_gain", "-7.20"}, {"rg_track_peak", "0.98"}}}}},
         {"id", "music_" + std::to_string(i)},
         {"path", "/music/" + artist + "/" + album + "/" + titleOf(i) + ".flac"},
         {"title", titleOf(i)},
         {"type", "file"}});
  }
  return OrderedJson{{"data", {{"offset", 0}, {"songs", songs}, {"total", 14800}}}, {"success", true}}.dump();
}

std::string albumListAnswer() {
  OrderedJson albums = OrderedJson::array();
  for (int i = 0; i < kItems; ++i) {
    const std::string artist = i % 3 == 0 ? "陈奕迅" : "Artist " + std::to_string(i / 4);
    albums.push_back({{"additional", {{"avg_rating", {{"rating", i % 5}}}}},
                      {"album_artist", artist},
                      {"artist", ""},
                      {"display_artist", artist},
                      {"name", titleOf(i)},
                      {"year", 1990 + i % 30}});
  }
  return OrderedJson{{"data", {{"albums", albums}, {"offset", 0}, {"total", 1400}}}, {"success", true}}.dump();
}

void report(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kItems);
}

// The bare parse, for the reader beside it.
void bareParse(benchmark::State& state, const std::string& answer) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(OrderedJson::parse(answer));
  }
  report(state, answer.size());
}

void songsThroughReaders(benchmark::State& state, const std::string& answer) {
  for (auto _ : state) {
    const OrderedJson decoded = decodeJson(answer);
    benchmark::DoNotOptimize(songsFromAudioStation(answerDataOf(decoded)));
  }
  report(state, answer.size());
}

void albumsThroughReaders(benchmark::State& state, const std::string& answer) {
  for (auto _ : state) {
    const OrderedJson decoded = decodeJson(answer);
    benchmark::DoNotOptimize(readAnswerList<Album>(answerDataOf(decoded), "albums", albumFromAudioStation));
  }
  report(state, answer.size());
}

const std::string kSongAnswer = songListAnswer();
const std::string kAlbumAnswer = albumListAnswer();

BENCHMARK_CAPTURE(bareParse, songs, kSongAnswer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(songsThroughReaders, songs, kSongAnswer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bareParse, albums, kAlbumAnswer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(albumsThroughReaders, albums, kAlbumAnswer)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lirafon

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
