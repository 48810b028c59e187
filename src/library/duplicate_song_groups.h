#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include "core/records/cover_source.h"
#include "core/records/song_entity.h"

namespace lirafon {

// Songs of one artist that share a title once bracketed remarks and spaces are ignored. The
// first song stands for the group: its title without remarks, its album's cover. Both are taken
// when the group is made, so they stay when that song is deleted later.
struct DuplicateGroup {
  QString title;
  CoverSource cover;
  QList<SongEntity> songs;
};

// The title under which songs count as the same: without bracketed remarks (round brackets,
// ASCII or full-width), without white space (the ideographic and no-break spaces too), in lower
// case.
QString duplicateKeyOf(const QString& title);
// The title without its bracketed remarks, trimmed.
QString duplicateGroupTitleOf(const QString& title);

// Negative when `a` holds more songs than `b`, so that sorting puts the largest group first.
int compareDuplicateGroups(const DuplicateGroup& a, const DuplicateGroup& b);

// The songs that share a key, two or more to a group, each group in input order; the groups
// in the order their keys first occur, then the largest first.
QList<DuplicateGroup> duplicateGroupsOf(const QList<SongEntity>& songs);
// The same off the event loop: an artist may hold tens of thousands of songs.
QCoro::Task<QList<DuplicateGroup>> groupDuplicateSongs(QList<SongEntity> songs);

}  // namespace lirafon
