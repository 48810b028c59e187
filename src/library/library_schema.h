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

// Index statements that only speed up the list queries; they change no table and no version.
QStringList libraryIndexStatements();
// Those of them that serve the filters, the folder tree, playlist pages and the suggestions.
QStringList libraryFilterIndexStatements();

}  // namespace lirafon
