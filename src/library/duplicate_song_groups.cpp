#include "library/duplicate_song_groups.h"

#include <QHash>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace lirafon {

namespace {

QString withoutRemarks(const QString& title) {
  static const QRegularExpression remark(QStringLiteral("[(（].*?[)）]"));
  QString bare = title;
  bare.remove(remark);
  return bare;
}

}  // namespace

QString duplicateKeyOf(const QString& title) {
  static const QRegularExpression space(QStringLiteral("\\s"));
  QString key = withoutRemarks(title);
  key.remove(space);
  return key.toLower();
}

QString duplicateGroupTitleOf(const QString& title) {
  return withoutRemarks(title).trimmed();
}

int compareDuplicateGroups(const DuplicateGroup& a, const DuplicateGroup& b) {
  return static_cast<int>(b.songs.size() - a.songs.size());
}

QList<DuplicateGroup> duplicateGroupsOf(const QList<SongEntity>& songs) {
  QHash<QString, qsizetype> positionOfKey;
  positionOfKey.reserve(songs.size());
  QList<QList<SongEntity>> byKey;
  for (const SongEntity& song : songs) {
    const QString key = duplicateKeyOf(song.title);
    const auto found = positionOfKey.constFind(key);
    if (found == positionOfKey.constEnd()) {
      positionOfKey.insert(key, byKey.size());
      byKey.append({song});
    } else {
      byKey[*found].append(song);
    }
  }
  QList<DuplicateGroup> groups;
  for (QList<SongEntity>& members : byKey) {
    if (members.size() >= 2) {
      const SongEntity& first = members.first();
      groups.append(DuplicateGroup{duplicateGroupTitleOf(first.title), albumCoverOf(first), std::move(members)});
    }
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const DuplicateGroup& a, const DuplicateGroup& b) { return compareDuplicateGroups(a, b) < 0; });
  return groups;
}

QCoro::Task<QList<DuplicateGroup>> groupDuplicateSongs(QList<SongEntity> songs) {
  auto grouping = QtConcurrent::run([songs = std::move(songs)] { return duplicateGroupsOf(songs); });
  QList<DuplicateGroup> groups = co_await grouping;
  co_return groups;
}

}  // namespace lirafon
