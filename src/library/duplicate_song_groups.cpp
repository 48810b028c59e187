#include "library/duplicate_song_groups.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace lirafon {

QString duplicateKeyOf(const QString& title) {
  static const QRegularExpression remark(QStringLiteral("[(（].*?[)）]"));
  static const QRegularExpression space(QStringLiteral("\\s"));
  QString key = title;
  key.remove(remark);
  key.remove(space);
  return key.toLower();
}

QList<DuplicateGroup> groupDuplicateSongs(const QList<SongEntity>& songs) {
  QHash<QString, qsizetype> positionOfKey;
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
      const QString title = members.first().title;
      groups.append(DuplicateGroup{title, std::move(members)});
    }
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const DuplicateGroup& a, const DuplicateGroup& b) { return a.songs.size() > b.songs.size(); });
  return groups;
}

}  // namespace lirafon
