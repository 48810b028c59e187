#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

#include <SQLiteCpp/Database.h>

#include "core/records/folder_entity.h"
#include "core/records/song_entity.h"

namespace lirafon {

// The folders of one song path, topmost first: backslashes read as "/", the folder part taken
// by POSIX rules ("." for a bare file name, "/" as the first folder of an absolute path); each
// folder's id and path are its full path and its parent is the folder above (none at the top).
QList<FolderEntity> folderChainOf(const QString& songPath);

// The sort key of a folder name: digit runs padded to five digits, short pinyin, upper case.
QString folderNameAlpha(const QString& name);

// Sets each song's folder id to the deepest folder of its path and gives the distinct folders of
// all the paths, each path's topmost first. Songs without a path are left as they are.
QList<FolderEntity> assignFoldersFromPaths(QList<SongEntity>& songs);

// Inserts each folder unless a row with its id exists; runs on the database thread, inside the
// caller's transaction.
void writeFoldersIfAbsent(SQLite::Database& connection, const QList<FolderEntity>& folders);

// Sets each song's folder id to the deepest folder of its path (before returning), then writes
// the distinct folders of all the paths in one transaction, keeping rows that already exist.
// Songs without a path are left as they are. Fails while `appDatabase` is absent.
QCoro::Task<void> saveFoldersFromPaths(QList<SongEntity>& songs);

// Inserts the folder unless a row with its id exists.
QCoro::Task<void> insertFolderIfAbsent(FolderEntity folder);

// The folders right below the folder (the top folders without an id), by their sort key.
QCoro::Task<QList<FolderEntity>> childFolders(std::optional<QString> folderId);
QCoro::Task<std::optional<FolderEntity>> findFolderById(QString folderId);
// The songs whose deepest folder is this one, with their local state, by title sort key.
QCoro::Task<QList<SongEntity>> songsInFolder(QString folderId);

}  // namespace lirafon
