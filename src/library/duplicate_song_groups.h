#pragma once

#include <QList>
#include <QString>

#include "core/records/song_entity.h"
#include "library/duplicate_page_state.h"

namespace lirafon {

// The title under which songs count as the same: without bracketed remarks (round brackets,
// ASCII or full-width), without white space, in lower case.
QString duplicateKeyOf(const QString& title);

// The songs that share a key, two or more to a group, each group in input order and named after
// its first song; the largest groups first.
QList<DuplicateGroup> groupDuplicateSongs(const QList<SongEntity>& songs);

}  // namespace lirafon
