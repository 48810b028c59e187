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
#include <functional>

#include "library/duplicate_song_groups.h"
#include "library/unorganized_songs.h"

using namespace lirafon;

namespace {

constexpr int kSongs = 100'000;
constexpr int kRounds = 5;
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

// The fastest of a few rounds, in seconds.
double fastest(const std::function<void()>& round) {
  double best = 1e9;
  for (int i = 0; i < kRounds; ++i) {
    QElapsedTimer timer;
    timer.start();
    round();
    best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e9);
  }
  return best;
}

void report(const char* name, double seconds, qsizetype found, const char* what) {
  std::printf("  %-34s %7.1f ms  %s  (%lld %s)\n", name, seconds * 1000, seconds <= kGoalSeconds ? "within 300 ms" : "OVER 300 ms",
              static_cast<long long>(found), what);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QList<SongEntity> songs = generatedLibrary();
  std::printf("library tools over %lld songs (fastest of %d rounds)\n", static_cast<long long>(songs.size()), kRounds);

  qsizetype groups = 0;
  report("duplicate groups (pure)", fastest([&] { groups = duplicateGroupsOf(songs).size(); }), groups, "groups");
  report("groupDuplicateSongs (off the loop)",
         fastest([&] { groups = QCoro::waitFor(groupDuplicateSongs(songs)).size(); }), groups, "groups");

  qsizetype unorganized = 0;
  report("unorganized songs (pure)", fastest([&] { unorganized = unorganizedSongsOf(songs).size(); }), unorganized,
         "songs");
  report("findUnorganizedSongs (off the loop)",
         fastest([&] { unorganized = QCoro::waitFor(findUnorganizedSongs(songs)).size(); }), unorganized, "songs");
  return 0;
}
