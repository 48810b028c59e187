// Times the sort keys of a 100,000-song library of mixed Chinese and Latin titles, as a full
// library sync computes them: once cold (converter creation and per-character memo filling
// included) and once warm.

#include <QElapsedTimer>
#include <QList>
#include <QRandomGenerator>

#include <cstdio>

#include "core/records/song.h"

namespace {

constexpr int songCount = 100'000;
// A library holds a few thousand distinct characters.
constexpr int distinctChinese = 3000;

QString chineseRun(QRandomGenerator& random, int length) {
  QString run;
  for (int i = 0; i < length; ++i) {
    run += QChar(static_cast<char16_t>(0x4E00 + random.bounded(distinctChinese) * 6));
  }
  return run;
}

QString latinWord(QRandomGenerator& random) {
  static const char* const words[] = {"Love", "Night", "Echo", "Track", "Live", "Remix", "Dream",
                                      "Blue", "River", "Moon", "Piano", "Summer", "feat."};
  return QString::fromLatin1(words[random.bounded(static_cast<int>(std::size(words)))]);
}

lirafon::Song generatedSong(QRandomGenerator& random) {
  lirafon::Song song;
  switch (random.bounded(3)) {
    case 0:
      song.title = chineseRun(random, 2 + random.bounded(6));
      break;
    case 1:
      song.title = latinWord(random) + ' ' + latinWord(random) + ' ' + QString::number(random.bounded(200));
      break;
    default:
      song.title = chineseRun(random, 3) + " (" + latinWord(random) + ' ' + chineseRun(random, 2) + ')';
  }
  song.artists = {chineseRun(random, 2 + random.bounded(2)), latinWord(random)};
  song.album = random.bounded(2) ? chineseRun(random, 4) : latinWord(random) + " Vol." + QString::number(random.bounded(9));
  return song;
}

double timeKeys(QList<lirafon::Song>& songs) {
  QElapsedTimer timer;
  timer.start();
  for (lirafon::Song& song : songs) song.computeSortKeys();
  return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

}  // namespace

int main() {
  QRandomGenerator random(20240131);
  QList<lirafon::Song> songs;
  songs.reserve(songCount);
  for (int i = 0; i < songCount; ++i) songs << generatedSong(random);

  QElapsedTimer creation;
  creation.start();
  lirafon::Song first;
  first.title = QStringLiteral("月");
  first.computeSortKeys();
  const double created = static_cast<double>(creation.nsecsElapsed()) / 1e9;
  const double cold = timeKeys(songs);
  const double warm = timeKeys(songs);
  std::printf("sort keys of %d songs (title, artists, album)\n", songCount);
  std::printf("  converter creation: %.3f s\n", created);
  std::printf("  cold: %.3f s  %.0f songs/s  (memo filling included)\n", cold, songCount / cold);
  std::printf("  warm: %.3f s  %.0f songs/s\n", warm, songCount / warm);
  std::printf("  sample: \"%s\" -> \"%s\"\n", qPrintable(songs.first().title),
              qPrintable(*songs.first().titleAlpha));
  return 0;
}
