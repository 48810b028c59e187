// Times the library tools over 100,000 songs of mixed Chinese and Latin titles, about one in
// eight stored twice under a remark ("(Live)", "（Remix）") or another case, with paths at the
// usual depth and some a folder higher or deeper: the duplicate grouping and the unorganized
// songs, each as the pages run it (off the event loop, awaited on it) and as the pure function.
// The goal is 300 ms for each in the release build.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <QCoroTask>

#include <cstdio>
#include <ctime>
#include <functional>

#include "library/duplicate_song_groups.h"
#include "library/unorganized_songs.h"

using namespace lirafon;

namespace {

constexpr int kSongs = 100'000;
constexpr int kRounds = 10;
constexpr double kGoalSeconds = 0.300;

QString chineseRun(QRandomGenerator& random, int length) {
  QString run;
  for (int i = 0; i < length; ++i) {
    run += QChar(static_cast<char16_t>(0x4E00 + random.bounded(3000) * 6));
  }
  return run;
}

QString latinTitle(QRandomGenerator& random) {
  static const char* const words[] = {"Love", "Night", "Echo", "Track", "Blue", "River", "Moon", "Piano", "Summer"};
  QString title;
  for (int i = 0, count = 2 + random.bounded(3); i < count; ++i) {
    title += QString::fromLatin1(words[random.bounded(static_cast<int>(std::size(words)))]) + ' ';
  }
  return title + QString::number(random.bounded(100000));
}

QList<SongEntity> generatedLibrary() {
  QRandomGenerator random(20261216);
  QList<SongEntity> songs;
  songs.reserve(kSongs);
  while (songs.size() < kSongs) {
    SongEntity song;
    song.id = QString::number(songs.size());
    song.title = random.bounded(2) ? chineseRun(random, 2 + random.bounded(5)) : latinTitle(random);
    const QString folder = QStringLiteral("Artist %1/Album %2/").arg(random.bounded(3000)).arg(random.bounded(9));
    const int placement = random.bounded(20);
    song.path = (placement == 0 ? QStringLiteral("Loose/") : placement == 1 ? folder + "CD1/" : folder) + song.title + ".flac";
    songs << song;
    if (random.bounded(8) == 0) {
      SongEntity again = song;
      again.id = QString::number(songs.size());
      again.title = random.bounded(2) ? song.title + QStringLiteral(" (Live)") : song.title.toUpper() + QStringLiteral("（Remix）");
      songs << again;
    }
  }
  return songs;
}

struct Timing {
  double wall = 1e9;
  // Of every thread of the process: on a busy machine the wall time also holds the waits for a
  // processor.
  double processor = 1e9;
};

double processorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The fastest of a few rounds.
Timing fastest(const std::function<void()>& round) {
  Timing best;
  for (int i = 0; i < kRounds; ++i) {
    QElapsedTimer timer;
    const double processorStart = processorSeconds();
    timer.start();
    round();
    best.wall = std::min(best.wall, static_cast<double>(timer.nsecsElapsed()) / 1e9);
    best.processor = std::min(best.processor, processorSeconds() - processorStart);
  }
  return best;
}

void report(const char* name, Timing timing, qsizetype found, const char* what) {
  std::printf("  %-36s wall %6.1f ms  processor %6.1f ms  %s  (%lld %s)\n", name, timing.wall * 1000,
              timing.processor * 1000, timing.wall <= kGoalSeconds ? "within 300 ms" : "OVER 300 ms",
              static_cast<long long>(found), what);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QList<SongEntity> songs = generatedLibrary();
  std::printf("library tools over %lld songs (fastest of %d rounds)\n", static_cast<long long>(songs.size()), kRounds);

  qsizetype found = 0;
  Timing timing = fastest([&] { found = duplicateGroupsOf(songs).size(); });
  report("duplicate groups (pure)", timing, found, "groups");
  timing = fastest([&] { found = QCoro::waitFor(groupDuplicateSongs(songs)).size(); });
  report("groupDuplicateSongs (off the loop)", timing, found, "groups");
  timing = fastest([&] { found = unorganizedSongsOf(songs).size(); });
  report("unorganized songs (pure)", timing, found, "songs");
  timing = fastest([&] { found = QCoro::waitFor(findUnorganizedSongs(songs)).size(); });
  report("findUnorganizedSongs (off the loop)", timing, found, "songs");
  return 0;
}
