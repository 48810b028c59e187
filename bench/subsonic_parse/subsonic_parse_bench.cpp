// Parses a 500-song "search2" answer in XML and in JSON into Song records, beside a bare
// QXmlStreamReader pass over the same XML bytes. The XML reader should cost at most three
// times the bare pass. Two hostile answers show that their cost stays linear: 160 KB of text
// inside elements nested as deep as the reader allows, and a 320 KB error page of repeated
// "<p>a</b>" (each should take a few milliseconds at most).

#include <QCoreApplication>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include "core/json_decode.h"
#include "servers/subsonic/subsonic_envelope.h"
#include "servers/subsonic/subsonic_readers.h"

namespace lirafon {
namespace {

constexpr int kSongs = 500;

QString songTitle(int index) {
  // A mix of Latin and Chinese titles, as real libraries hold.
  return index % 5 == 0 ? QStringLiteral("月光 %1").arg(index) : QStringLiteral("Track %1").arg(index);
}

QByteArray searchXml() {
  QByteArray xml =
      R"(<?xml version="1.0" encoding="UTF-8"?>)"
      "\n"
      R"(<subsonic-response xmlns="http://subsonic.org/restapi" status="ok" version="1.16.1" type="navidrome" serverVersion="0.52.5">)"
      "\n  <searchResult2>\n";
  for (int i = 0; i < kSongs; ++i) {
    xml += QStringLiteral(
               R"(    <song id="song-%1" parent="al-%2" isDir="false" title="%3" album="Album %2" artist="Artist %4" track="%5" year="1999" genre="Rock" coverArt="al-%2" size="8421376" contentType="audio/mpeg" suffix="mp3" duration="245" bitRate="320" path="Artist %4/Album %2/%5 %3.mp3" discNumber="1" created="2023-04-01T10:15:00Z" albumId="al-%2" artistId="ar-%4" type="music" isVideo="false" playCount="3" userRating="4"></song>)"
               "\n")
               .arg(i)
               .arg(i / 12)
               .arg(songTitle(i))
               .arg(i / 40)
               .arg(i % 12 + 1)
               .toUtf8();
  }
  xml += "  </searchResult2>\n</subsonic-response>\n";
  return xml;
}

std::string searchJson() {
  OrderedJson songs = OrderedJson::array();
  for (int i = 0; i < kSongs; ++i) {
    const std::string album = std::to_string(i / 12);
    const std::string artist = std::to_string(i / 40);
    const std::string title = songTitle(i).toStdString();
    songs.push_back({{"id", "song-" + std::to_string(i)}, {"parent", "al-" + album}, {"isDir", false},
                     {"title", title}, {"album", "Album " + album}, {"artist", "Artist " + artist},
                     {"track", i % 12 + 1}, {"year", 1999}, {"genre", "Rock"}, {"coverArt", "al-" + album},
                     {"size", 8421376}, {"contentType", "audio/mpeg"}, {"suffix", "mp3"}, {"duration", 245},
                     {"bitRate", 320}, {"path", "Artist " + artist + "/Album " + album + "/" + title + ".mp3"},
                     {"discNumber", 1}, {"created", "2023-04-01T10:15:00Z"}, {"albumId", "al-" + album},
                     {"artistId", "ar-" + artist}, {"type", "music"}, {"isVideo", false}, {"playCount", 3},
                     {"rating", 4}});
  }
  OrderedJson envelope = {{"subsonic-response",
                           {{"status", "ok"}, {"version", "1.16.1"}, {"searchResult3", {{"song", songs}}}}}};
  return envelope.dump();
}

void report(benchmark::State& state, qsizetype bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSongs);
}

void bareXmlPass(benchmark::State& state) {
  const QByteArray xml = searchXml();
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

void xmlToSongs(benchmark::State& state) {
  const QByteArray xml = searchXml();
  for (auto _ : state) {
    const SubsonicResponse response = readSubsonicAnswer(QStringLiteral("text/xml; charset=utf-8"), xml);
    QList<Song> songs;
    songs.reserve(kSongs);
    for (const XmlElement& song : response.body->children) {
      songs.append(songFromSubsonic(song));
    }
    benchmark::DoNotOptimize(songs);
  }
  report(state, xml.size());
}

void jsonToSongs(benchmark::State& state) {
  const std::string json = searchJson();
  for (auto _ : state) {
    const OrderedJson answer = OrderedJson::parse(json);
    QList<Song> songs;
    songs.reserve(kSongs);
    for (const OrderedJson& song : answer["subsonic-response"]["searchResult3"]["song"]) {
      songs.append(songFromSubsonicJson(song));
    }
    benchmark::DoNotOptimize(songs);
  }
  report(state, static_cast<qsizetype>(json.size()));
}

void deepTextAnswer(benchmark::State& state) {
  QByteArray xml = R"(<subsonic-response status="ok">)";
  QByteArray closing = "</subsonic-response>";
  for (int level = 1; level < kMaxDocumentDepth; ++level) {
    xml += "<d>x";
    closing.prepend("</d>");
  }
  xml += QByteArray(160 * 1024, 'x') + closing;
  for (auto _ : state) {
    benchmark::DoNotOptimize(readSubsonicAnswer(QStringLiteral("text/xml"), xml));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * xml.size());
}

void hostileErrorPage(benchmark::State& state) {
  QString page = QStringLiteral("<html>");
  for (int i = 0; i < 40'000; ++i) {
    page += QStringLiteral("<p>a</b>");
  }
  page += QStringLiteral("</html>");
  for (auto _ : state) {
    benchmark::DoNotOptimize(htmlErrorMessage(page));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * page.size() * 2);
}

BENCHMARK(bareXmlPass)->Unit(benchmark::kMillisecond);
BENCHMARK(xmlToSongs)->Unit(benchmark::kMillisecond);
BENCHMARK(jsonToSongs)->Unit(benchmark::kMillisecond);
BENCHMARK(deepTextAnswer)->Unit(benchmark::kMillisecond);
BENCHMARK(hostileErrorPage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lirafon

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
