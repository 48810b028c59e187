#include "library/unorganized_songs.h"

#include <QHash>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace lirafon {

namespace {

constexpr qsizetype kFewestSongs = 10;

}  // namespace

int pathDepthOf(const QString& path) {
  QString slashed = path;
  slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return static_cast<int>(slashed.count(QLatin1Char('/'))) + 1;
}

QList<SongEntity> unorganizedSongsOf(const QList<SongEntity>& songs) {
  if (songs.size() < kFewestSongs) {
    return {};
  }
  QList<int> depths;
  QHash<int, QList<SongEntity>> songsAtDepth;
  for (const SongEntity& song : songs) {
    if (!song.path || song.path->trimmed().isEmpty()) {
      continue;
    }
    const int depth = pathDepthOf(*song.path);
    if (!songsAtDepth.contains(depth)) {
      depths.append(depth);
    }
    songsAtDepth[depth].append(song);
  }
  if (depths.size() <= 1) {
    return {};
  }
  QList<int> mostCommon{depths.first()};
  for (qsizetype i = 1; i < depths.size(); ++i) {
    const qsizetype count = songsAtDepth.value(depths.at(i)).size();
    const qsizetype leading = songsAtDepth.value(mostCommon.first()).size();
    if (count > leading) {
      mostCommon = {depths.at(i)};
    } else if (count == leading) {
      mostCommon.append(depths.at(i));
    }
  }
  QList<SongEntity> unorganized;
  for (const int depth : depths) {
    if (!mostCommon.contains(depth)) {
      unorganized.append(songsAtDepth.value(depth));
    }
  }
  return unorganized;
}

QCoro::Task<QList<SongEntity>> findUnorganizedSongs(QList<SongEntity> songs) {
  auto finding = QtConcurrent::run([songs = std::move(songs)] { return unorganizedSongsOf(songs); });
  QList<SongEntity> unorganized = co_await finding;
  co_return unorganized;
}

}  // namespace lirafon
