#pragma once

#include <QStringList>

#include "core/enums.h"

namespace lirafon {

// The library file's schema version (SQLite's user version).
inline constexpr int kLibrarySchemaVersion = 16;

// The CREATE TABLE statements of a new file, in creation order.
QStringList libraryCreateStatements();

// The statements that bring a file of `oldVersion` (1..15) up to the current version, in order.
// `serverType` is the kind of the current server at upgrade time (one step depends on it).
QStringList libraryUpgradeStatements(int oldVersion, MusicServerType serverType);

// An index that only speeds up the list queries; it changes no table and no version.
struct LibraryIndex {
  QString name;
  // "table (columns)", with the WHERE of a partial index.
  QString definition;
  // On the song table, which a first sync fills before its indices are built.
  bool onSongs = false;

  QString createStatement() const;
  QString dropStatement() const;
};

const QList<LibraryIndex>& libraryIndices();
// Every index made where it is missing (and those of earlier builds that these replace dropped).
QStringList libraryIndexStatements();

}  // namespace lirafon
