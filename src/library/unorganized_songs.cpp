/*
 * Finds an artist's stray files by comparing how deeply their paths nest. unorganizedSongsOf
 * buckets song positions by the depth pathDepthOf reports, picks the fullest bucket or buckets,
 * and copies out the songs of the others. findUnorganizedSongs runs that same function on a thread
 * pool thread and hands back its result.
 */
#include "library/unorganized_songs.h"

#include <QHash>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace lirafon {

namespace {

constexpr qsizetype kFewestSongs = 10;

}  // namespace

int pathDepthOf(const QString& path) {
  return static_cast<int>(path.count(QLatin1Char('/')) + path.count(QLatin1Char('\\'))) + 1;
}

QList<SongEntity> unorganizedSongsOf(const QList<SongEntity>& songs) {
  if (songs.size() < kFewestSongs) {
    return {};
  }
  // Positions, not songs, are gathered: copying a song costs more than measuring its path.
  QList<int> depths;
  // A QHash has no fixed iteration order, so `depths` remembers the order in which depths first
  // appear and keeps the result repeatable.
  QHash<int, QList<qsizetype>> songsAtDepth;
  for (qsizetype i = 0; i < songs.size(); ++i) {
    const std::optional<QString>& path = songs.at(i).path;
    if (!path || path->trimmed().isEmpty()) {
      continue;
    }
    const int depth = pathDepthOf(*path);
    auto found = songsAtDepth.find(depth);
    if (found == songsAtDepth.end()) {
      depths.append(depth);
      found = songsAtDepth.insert(depth, {});
    }
    found->append(i);
  }
  if (depths.size() <= 1) {
    return {};
  }
  // With 6 songs at depth 5, 6 at depth 3 and 2 at depth 4, this ends as {5, 3} and only the 2
  // songs at depth 4 are returned. When all depths tie, nothing is returned.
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
      for (const qsizetype position : songsAtDepth.value(depth)) {
        unorganized.append(songs.at(position));
      }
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
