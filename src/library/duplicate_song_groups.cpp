#include "library/duplicate_song_groups.h"

#include <QHash>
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

// The white space of the title patterns' dialect (ECMAScript's "\s"): every space separator
// (the ideographic space of CJK titles and the no-break space among them), tab, the line breaks
// and the byte order mark, but not U+0085, which QChar counts as space.
bool isPatternSpace(QChar c) {
  return (c.isSpace() && c != u'\u0085') || c == u'\uFEFF';
}

// What "." of that dialect does not match.
bool isLineBreak(QChar c) {
  return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029';
}

// Where the remark that opens at `start` ends (after its closing bracket), as the pattern
// "[(（].*?[)）]" finds it: at the first closing bracket, never past a line break. None when no
// remark opens there.
std::optional<qsizetype> remarkEnd(const QString& title, qsizetype start) {
  for (qsizetype i = start + 1; i < title.size() && !isLineBreak(title.at(i)); ++i) {
    if (closesRemark(title.at(i))) {
      return i + 1;
    }
  }
  return std::nullopt;
}

// The title without its remarks, and without its white space when `dropSpaces`. One pass in
// place of the pattern replacements it stands for: it runs for every song of the library.
QString withoutRemarks(const QString& title, bool dropSpaces) {
  QString kept;
  kept.reserve(title.size());
  qsizetype i = 0;
  while (i < title.size()) {
    const QChar c = title.at(i);
    if (opensRemark(c)) {
      if (const std::optional<qsizetype> end = remarkEnd(title, i)) {
        i = *end;
        continue;
      }
    }
    if (!dropSpaces || !isPatternSpace(c)) {
      kept.append(c);
    }
    ++i;
  }
  return kept;
}

}  // namespace

QString duplicateKeyOf(const QString& title) {
  return withoutRemarks(title, true).toLower();
}

QString duplicateGroupTitleOf(const QString& title) {
  return withoutRemarks(title, false).trimmed();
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
