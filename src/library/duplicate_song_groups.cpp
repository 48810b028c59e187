#include "library/duplicate_song_groups.h"

#include <QHash>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <optional>

namespace lirafon {

namespace {

bool opensRemark(QChar c) {
  return c == u'(' || c == u'（';
}

bool closesRemark(QChar c) {
  return c == u')' || c == u'）';
}

// What "\s" matches without Unicode properties.
bool isPatternSpace(QChar c) {
  return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Where the remark that opens at `start` ends (after its closing bracket), as the pattern
// "[(（].*?[)）]" finds it: at the first closing bracket, never past a line feed. None when no
// remark opens there.
std::optional<qsizetype> remarkEnd(const QString& title, qsizetype start) {
  for (qsizetype i = start + 1; i < title.size() && title.at(i) != u'\n'; ++i) {
    if (closesRemark(title.at(i))) {
      return i + 1;
    }
  }
  return std::nullopt;
}

}  // namespace

// One pass in place of the two pattern replacements it stands for ("[(（].*?[)）]", then
// "\s"): it runs for every song of the library.
QString duplicateKeyOf(const QString& title) {
  QString key;
  key.reserve(title.size());
  qsizetype i = 0;
  while (i < title.size()) {
    const QChar c = title.at(i);
    if (opensRemark(c)) {
      if (const std::optional<qsizetype> end = remarkEnd(title, i)) {
        i = *end;
        continue;
      }
    }
    if (!isPatternSpace(c)) {
      key.append(c);
    }
    ++i;
  }
  return std::move(key).toLower();
}

QString duplicateGroupTitleOf(const QString& title) {
  static const QRegularExpression remark(QStringLiteral("[(（].*?[)）]"));
  QString bare = title;
  bare.remove(remark);
  return bare.trimmed();
}

int compareDuplicateGroups(const DuplicateGroup& a, const DuplicateGroup& b) {
  return static_cast<int>(b.songs.size() - a.songs.size());
}

QList<DuplicateGroup> duplicateGroupsOf(const QList<SongEntity>& songs) {
  // Keys are numbered in the order they first occur. Songs are copied only into the groups:
  // most songs have no duplicate, and a copy costs more than a key.
  QHash<QString, qsizetype> numberOfKey;
  numberOfKey.reserve(songs.size());
  QList<qsizetype> keyOfSong;
  keyOfSong.reserve(songs.size());
  QList<qsizetype> songCountOfKey;
  for (const SongEntity& song : songs) {
    const QString key = duplicateKeyOf(song.title);
    auto found = numberOfKey.find(key);
    if (found == numberOfKey.end()) {
      found = numberOfKey.insert(key, songCountOfKey.size());
      songCountOfKey.append(0);
    }
    ++songCountOfKey[*found];
    keyOfSong.append(*found);
  }
  // The keys of the groups in their final order, so that the groups are built in place.
  QList<qsizetype> groupKeys;
  for (qsizetype key = 0; key < songCountOfKey.size(); ++key) {
    if (songCountOfKey.at(key) >= 2) {
      groupKeys.append(key);
    }
  }
  std::stable_sort(groupKeys.begin(), groupKeys.end(),
                   [&](qsizetype a, qsizetype b) { return songCountOfKey.at(a) > songCountOfKey.at(b); });
  QList<qsizetype> groupOfKey(songCountOfKey.size(), -1);
  QList<DuplicateGroup> groups(groupKeys.size());
  for (qsizetype group = 0; group < groupKeys.size(); ++group) {
    groupOfKey[groupKeys.at(group)] = group;
    groups[group].songs.reserve(songCountOfKey.at(groupKeys.at(group)));
  }
  for (qsizetype i = 0; i < songs.size(); ++i) {
    const qsizetype group = groupOfKey.at(keyOfSong.at(i));
    if (group >= 0) {
      groups[group].songs.append(songs.at(i));
    }
  }
  for (DuplicateGroup& group : groups) {
    group.title = duplicateGroupTitleOf(group.songs.first().title);
    group.cover = albumCoverOf(group.songs.first());
  }
  return groups;
}

QCoro::Task<QList<DuplicateGroup>> groupDuplicateSongs(QList<SongEntity> songs) {
  auto grouping = QtConcurrent::run([songs = std::move(songs)] { return duplicateGroupsOf(songs); });
  QList<DuplicateGroup> groups = co_await grouping;
  co_return groups;
}

}  // namespace lirafon
