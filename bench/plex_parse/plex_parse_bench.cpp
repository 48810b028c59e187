// Parses a 500-track page and a 500-album page of a Plex section listing into records, each
// beside a bare QXmlStreamReader pass over the same bytes. The readers (the element tree and
// the record parsers) should cost at most three times the bare pass.

#include <QCoreApplication>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include "servers/plex/plex_readers.h"

namespace lirafon {
namespace {

constexpr int kItems = 500;

QString titleOf(int index) {
  // A mix of Latin and Chinese titles, as real libraries hold.
  return index % 5 == 0 ? QStringLiteral("月光 %1").arg(index) : QStringLiteral("Track %1").arg(index);
}

QByteArray containerOf(const QByteArray& items, const char* viewGroup) {
  return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>)") +
         "\n<MediaContainer size=\"500\" totalSize=\"18211\" allowSync=\"1\" art=\"/:/resources/artist-fanart.jpg\" "
         "identifier=\"com.plexapp.plugins.library\" librarySectionID=\"4\" librarySectionTitle=\"Music\" "
         "librarySectionUUID=\"9a1c0b7e-3f55-4c51-9f0e-3c1d2b4a5e6f\" mediaTagPrefix=\"/system/bundle/media/flags/\" "
         "mediaTagVersion=\"1700000000\" offset=\"0\" viewGroup=\"" +
         viewGroup + "\" viewMode=\"65593\">\n" + items + "</MediaContainer>\n";
}

QByteArray trackPage() {
  QByteArray items;
  for (int i = 0; i < kItems; ++i) {
    const int album = 3000 + i / 12;
    const int artist = 2000 + i / 40;
    items += QStringLiteral(
                 R"x(<Track ratingKey="%1" key="/library/metadata/%1" parentRatingKey="%2" grandparentRatingKey="%3" guid="plex://track/5d07cdc1%1" parentGuid="plex://album/5d07c%2" grandparentGuid="plex://artist/5d07b%3" type="track" title="%4" grandparentKey="/library/metadata/%3" parentKey="/library/metadata/%2" librarySectionTitle="Music" librarySectionID="4" librarySectionKey="/library/sections/4" grandparentTitle="Artist %3" parentTitle="Album %2" summary="" index="%5" parentIndex="1" ratingCount="1420" userRating="%6" viewCount="3" lastViewedAt="1714000000" lastRatedAt="1713000000" parentYear="1999" thumb="/library/metadata/%2/thumb/1700000001" art="/library/metadata/%3/art/1700000002" parentThumb="/library/metadata/%2/thumb/1700000001" grandparentThumb="/library/metadata/%3/thumb/1700000002" grandparentArt="/library/metadata/%3/art/1700000002" duration="245000" addedAt="1600000000" updatedAt="1700000003" musicAnalysisVersion="1">)x"
                 "\n"
                 R"x(<Media id="9%1" duration="245000" bitrate="320" audioChannels="2" audioCodec="mp3" container="mp3">)x"
                 "\n"
                 R"x(<Part id="8%1" key="/library/parts/8%1/1600000000/file.mp3" duration="245000" file="/music/Artist %3/Album %2/%5 %4.mp3" size="9815040" container="mp3" hasThumbnail="1">)x"
                 "\n"
                 R"x(<Stream id="7%1" streamType="2" selected="1" codec="mp3" index="0" channels="2" bitrate="320" albumGain="-7.21" albumPeak="0.988525" albumRange="5.904" audioChannelLayout="stereo" gain="-8.02" loudness="-9.98" lra="5.2" peak="0.997986" samplingRate="44100" displayTitle="MP3 (Stereo)" extendedDisplayTitle="MP3 (Stereo)"/>)x"
                 "\n</Part>\n</Media>\n</Track>\n")
                 .arg(100000 + i)
                 .arg(album)
                 .arg(artist)
                 .arg(titleOf(i))
                 .arg(i % 12 + 1)
                 .arg(i % 3 == 0 ? 10 : 6)
                 .toUtf8();
  }
  return containerOf(items, "track");
}

QByteArray albumPage() {
  QByteArray items;
  for (int i = 0; i < kItems; ++i) {
    const int artist = 2000 + i / 4;
    items += QStringLiteral(
                 R"x(<Directory ratingKey="%1" key="/library/metadata/%1/children" parentRatingKey="%2" guid="plex://album/5d07c%1" parentGuid="plex://artist/5d07b%2" studio="Verve" type="album" title="%3" parentKey="/library/metadata/%2" librarySectionTitle="Music" librarySectionID="4" librarySectionKey="/library/sections/4" parentTitle="Artist %2" summary="" index="1" rating="8.0" userRating="%4" viewCount="12" skipCount="1" lastViewedAt="1714000000" lastRatedAt="1713000000" year="1999" thumb="/library/metadata/%1/thumb/1700000001" art="/library/metadata/%2/art/1700000002" parentThumb="/library/metadata/%2/thumb/1700000002" originallyAvailableAt="1999-10-01" leafCount="12" viewedLeafCount="12" addedAt="1600000000" updatedAt="1700000001" loudnessAnalysisVersion="2" musicAnalysisVersion="1">)x"
                 "\n"
                 R"x(<Genre tag="Jazz"/>)x"
                 "\n</Directory>\n")
                 .arg(3000 + i)
                 .arg(artist)
                 .arg(titleOf(i))
                 .arg(i % 3 == 0 ? 10 : 6)
                 .toUtf8();
  }
  return containerOf(items, "album");
}

void report(benchmark::State& state, qsizetype bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kItems);
}

void barePass(benchmark::State& state, const QByteArray& xml) {
  for (auto _ : state) {
    QXmlStreamReader reader(xml);
    qsizetype attributes = 0;
    while (!reader.atEnd()) {
      if (reader.readNext() == QXmlStreamReader::StartElement) {
        attributes += reader.attributes().size();
      }
    }
    benchmark::DoNotOptimize(attributes);
  }
  report(state, xml.size());
}

template <typename T, typename Read>
void readersPass(benchmark::State& state, const QByteArray& xml, Read read) {
  for (auto _ : state) {
    const XmlElement root = readPlexAnswer(xml);
    QList<T> items;
    items.reserve(root.children.size());
    for (const XmlElement& child : root.children) {
      items.append(read(child));
    }
    benchmark::DoNotOptimize(items);
  }
  report(state, xml.size());
}

void bareTrackPage(benchmark::State& state) {
  barePass(state, trackPage());
}

void tracksToSongs(benchmark::State& state) {
  readersPass<Song>(state, trackPage(), songFromPlex);
}

void bareAlbumPage(benchmark::State& state) {
  barePass(state, albumPage());
}

void albumsToRecords(benchmark::State& state) {
  readersPass<Album>(state, albumPage(), albumFromPlex);
}

BENCHMARK(bareTrackPage)->Unit(benchmark::kMillisecond);
BENCHMARK(tracksToSongs)->Unit(benchmark::kMillisecond);
BENCHMARK(bareAlbumPage)->Unit(benchmark::kMillisecond);
BENCHMARK(albumsToRecords)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lirafon

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
