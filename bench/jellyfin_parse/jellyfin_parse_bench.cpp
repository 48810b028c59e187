// Reads a 500-song and a 500-album "Items" page of the size Jellyfin and Emby send into Song and
// Album records, beside a bare pass of the JSON parser the client decodes answers with
// (decodeJson) over the same bytes. Each reader pass (parse and read) should cost at most three
// times its bare pass.

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "core/json_decode.h"
#include "servers/jellyfin/jellyfin_readers.h"

namespace lirafon {
namespace {

constexpr int kItems = 500;

OrderedJson fixture(const char* name) {
  QFile file(QStringLiteral(LIRAFON_FIXTURES_DIR "/jellyfin/") + QLatin1String(name));
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error(std::string("missing fixture ") + name);
  }
  return decodeJson(file.readAll().toStdString());
}

std::string title(const char* latin, int index) {
  // A mix of Latin and Chinese titles, as real libraries hold.
  return index % 5 == 0 ? "月光 " + std::to_string(index) : latin + std::to_string(index);
}

std::string page(OrderedJson items) {
  return OrderedJson{{"Items", std::move(items)}, {"TotalRecordCount", 12000}, {"StartIndex", 0}}.dump();
}

std::string songPage() {
  const OrderedJson model = fixture("song.json");
  OrderedJson items = OrderedJson::array();
  for (int i = 0; i < kItems; ++i) {
    OrderedJson song = model;
    song["Id"] = "8a1f3c5e7b9d4f2a8c6e4b2d" + std::to_string(10000000 + i);
    song["Name"] = title("Track ", i);
    song["Album"] = title("Album ", i / 12);
    song["AlbumId"] = "9e8d7c6b5a4f3e2d1c0b9a8f" + std::to_string(10000000 + i / 12);
    song["IndexNumber"] = i % 12 + 1;
    song["UserData"]["IsFavorite"] = i % 9 == 0;
    song["MediaSources"][0]["Path"] = "/music/Artist/Album " + std::to_string(i / 12) + "/" + std::to_string(i) + ".flac";
    items.push_back(std::move(song));
  }
  return page(std::move(items));
}

std::string albumPage() {
  const OrderedJson model = fixture("album.json");
  OrderedJson items = OrderedJson::array();
  for (int i = 0; i < kItems; ++i) {
    OrderedJson album = model;
    album["Id"] = "9e8d7c6b5a4f3e2d1c0b9a8f" + std::to_string(10000000 + i);
    album["Name"] = title("Album ", i);
    album["UserData"]["IsFavorite"] = i % 9 == 0;
    items.push_back(std::move(album));
  }
  return page(std::move(items));
}

void report(benchmark::State& state, const std::string& bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kItems);
}

void bareParse(benchmark::State& state, const std::string& json) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(decodeJson(json));
  }
  report(state, json);
}

void bareSongPage(benchmark::State& state) {
  bareParse(state, songPage());
}

void bareAlbumPage(benchmark::State& state) {
  bareParse(state, albumPage());
}

template <typename Record, typename Read>
void readPage(benchmark::State& state, const std::string& json, Read read) {
  for (auto _ : state) {
    const OrderedJson answer = decodeJson(json);
    QList<Record> records;
    records.reserve(kItems);
    for (const OrderedJson& item : itemsOf(answer)) {
      records.append(read(item));
    }
    benchmark::DoNotOptimize(records);
  }
  report(state, json);
}

void jellyfinSongs(benchmark::State& state) {
  readPage<Song>(state, songPage(), [](const OrderedJson& item) { return songFromJellyfin(item); });
}

void embySongs(benchmark::State& state) {
  readPage<Song>(state, songPage(), [](const OrderedJson& item) { return songFromJellyfin(item, true); });
}

void jellyfinAlbums(benchmark::State& state) {
  readPage<Album>(state, albumPage(), albumFromJellyfin);
}

void embyAlbums(benchmark::State& state) {
  readPage<Album>(state, albumPage(), albumFromEmby);
}

BENCHMARK(bareSongPage)->Unit(benchmark::kMillisecond);
BENCHMARK(jellyfinSongs)->Unit(benchmark::kMillisecond);
BENCHMARK(embySongs)->Unit(benchmark::kMillisecond);
BENCHMARK(bareAlbumPage)->Unit(benchmark::kMillisecond);
BENCHMARK(jellyfinAlbums)->Unit(benchmark::kMillisecond);
BENCHMARK(embyAlbums)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lirafon

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The pinyin transliterator is made once per process (about 120 ms): not a cost of any page.
  lirafon::songFromJellyfin(lirafon::fixture("song.json"));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
