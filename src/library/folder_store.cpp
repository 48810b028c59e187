/*
 * Keeps a tree of folders in the `folder` table, built from the paths of the songs. A path is
 * split into its folder and all the folders above it, and each gets its own path as id and the
 * path above as parent. Songs point to their innermost folder through folderId. Writing leaves
 * existing rows alone, so the same paths can be saved again; reading goes down one level at a time
 * by parent_id.
 */
#include "library/folder_store.h"

#include <QSet>

#include <SQLiteCpp/Transaction.h>

#include "core/records/sort_key.h"
#include "library/library_database.h"
#include "library/row_writer.h"
#include "library/song_rows.h"
#include "library/sql_values.h"

namespace lirafon {

namespace {

const QStringList kFolderColumns = {"_id", "folder_name", "folder_name_alpha", "folder_path",
                                    "parent_id"};

QString withoutTrailingSlashes(QString path) {
  // The size test keeps the root: "/music//" becomes "/music", but "/" stays "/".
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
    path.chop(1);
  }
  return path;
}

// POSIX dirname.
QString folderPartOf(const QString& path) {
  const QString trimmed = withoutTrailingSlashes(path);
  const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) {
    return QStringLiteral(".");
  }
  const QString folder = withoutTrailingSlashes(trimmed.left(slash));
  return folder.isEmpty() ? QStringLiteral("/") : folder;
}

// The root counts as a component, which keeps absolute and relative paths apart: "/music/Ann"
// gives "/", "music", "Ann", while "music/Ann" gives "music", "Ann". Doubled slashes leave no
// empty component.
QStringList componentsOf(const QString& folder) {
  QStringList components;
  if (folder.startsWith(QLatin1Char('/'))) {
    components << QStringLiteral("/");
  }
  components << folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  return components;
}

QString joined(const QString& parent, const QString& component) {
  if (parent.isEmpty()) {
    return component;
  }
  // The root already ends in a slash: "/" and "music" give "/music", not "//music".
  return parent.endsWith(QLatin1Char('/')) ? parent + component : parent + '/' + component;
}

// Makes numbers sort by value when compared as text: "Disc 2" becomes "Disc 00002" and so comes
// before "Disc 00010". Runs of more than five digits stay as they are, and only ASCII digits
// count.
QString padDigitRunsToFive(const QString& text) {
  QString result;
  qsizetype i = 0;
  while (i < text.size()) {
    if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) {
      result += text[i++];
      continue;
    }
    const qsizetype start = i;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
      ++i;
    }
    result += text.mid(start, i - start).rightJustified(5, QLatin1Char('0'));
  }
  return result;
}

QList<FolderEntity> readFolders(SQLite::Database& c, const QString& sql, const QVariantList& arguments = {}) {
  return queryRecords(c, sql, arguments, FolderEntity::fromMap);
}

QCoro::Task<void> insertFolders(QList<FolderEntity> folders) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([folders](SQLite::Database& c) {
    // All the folders are written or none: if a write throws, the transaction is destroyed without
    // a commit and rolls back.
    SQLite::Transaction transaction(c);
    writeFoldersIfAbsent(c, folders);
    transaction.commit();
  });
  co_await task;
}

// The folder of a song's path, its separators made slashes.
QString songFolderOf(const QString& songPath) {
  return folderPartOf(QString(songPath).replace('\\', '/'));
}

// Goes from the top down, each id being the parent of the next: "/music/Ann" gives "/" without
// parent, "/music" under "/", and "/music/Ann" under "/music". A relative "Ann/Blue" starts at
// "Ann", which then is a top folder itself.
QList<FolderEntity> chainOfFolder(const QString& folderPart) {
  QList<FolderEntity> chain;
  QString parent;
  for (const QString& component : componentsOf(folderPart)) {
    FolderEntity folder;
    folder.id = joined(parent, component);
    folder.path = *folder.id;
    folder.name = component;
    folder.nameAlpha = folderNameAlpha(component);
    if (!parent.isEmpty()) {
      folder.parentId = parent;
    }
    parent = *folder.id;
    chain.append(folder);
  }
  return chain;
}

}  // namespace

QList<FolderEntity> folderChainOf(const QString& songPath) {
  // An empty path must be caught here, as its folder part would be "." and make a folder of that
  // name.
  return songPath.isEmpty() ? QList<FolderEntity>() : chainOfFolder(songFolderOf(songPath));
}

QString folderNameAlpha(const QString& name) {
  return shortPinyin(padDigitRunsToFive(name)).toUpper();
}

QList<FolderEntity> assignFoldersFromPaths(QList<SongEntity>& songs) {
  QList<FolderEntity> folders;
  QSet<QString> seen;
  // The songs of an album share their folder: its chain is made once.
  QHash<QString, std::optional<QString>> idOfFolder;
  for (SongEntity& song : songs) {
    // Such a song keeps the folderId it came with.
    if (!song.path || song.path->isEmpty()) {
      continue;
    }
    const QString folderPart = songFolderOf(*song.path);
    if (const auto known = idOfFolder.constFind(folderPart); known != idOfFolder.cend()) {
      if (*known) {
        song.folderId = *known;
      }
      continue;
    }
    const QList<FolderEntity> chain = chainOfFolder(folderPart);
    idOfFolder.insert(folderPart, chain.isEmpty() ? std::nullopt : chain.last().id);
    if (chain.isEmpty()) {
      continue;
    }
    song.folderId = chain.last().id;
    // Albums share their upper folders, so only those not seen yet are added. "/m/A/1.mp3" and
    // "/m/B/2.mp3" give "/", "/m", "/m/A", "/m/B", with parents ahead of their children.
    for (const FolderEntity& folder : chain) {
      if (!seen.contains(*folder.id)) {
        seen.insert(*folder.id);
        folders.append(folder);
      }
    }
  }
  return folders;
}

// Opens no transaction of its own, so a caller that needs all or nothing has to hold one, as
// insertFolders does. A folder whose row exists is skipped, and its stored names stay.
void writeFoldersIfAbsent(SQLite::Database& connection, const QList<FolderEntity>& folders) {
  RowWriter writer(connection, "folder", kFolderColumns, RowWriter::Conflict::ignore);
  for (const FolderEntity& folder : folders) {
    writer.write(folder.toMap());
  }
}

QCoro::Task<void> saveFoldersFromPaths(QList<SongEntity>& songs) {
  // Not a coroutine itself: the songs have their folderId as soon as the call returns, before the
  // task is awaited, and the task holds only the folders, not the reference to the list.
  return insertFolders(assignFoldersFromPaths(songs));
}

QCoro::Task<void> insertFolderIfAbsent(FolderEntity folder) {
  return insertFolders({std::move(folder)});
}

QCoro::Task<QList<FolderEntity>> childFolders(std::optional<QString> folderId) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([folderId](SQLite::Database& c) {
    // The top folders need a statement of their own, because in SQL "parent_id = NULL" is true for
    // no row. The id as second sort key fixes the order of folders with equal names.
    if (!folderId) {
      return readFolders(c, QStringLiteral("SELECT * FROM folder WHERE parent_id is null ORDER BY folder_name_alpha, _id"));
    }
    return readFolders(c, QStringLiteral("SELECT * FROM folder WHERE parent_id = ? ORDER BY folder_name_alpha, _id"),
                       {*folderId});
  });
  co_return co_await task;
}

QCoro::Task<std::optional<FolderEntity>> findFolderById(QString folderId) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([folderId](SQLite::Database& c) {
    return firstOf(readFolders(c, QStringLiteral("SELECT * FROM folder WHERE _id = ?"), {folderId}));
  });
  co_return co_await task;
}

QCoro::Task<QList<SongEntity>> songsInFolder(QString folderId) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([folderId](SQLite::Database& c) {
    // Finds only the songs directly in the folder, since a song carries the id of its innermost
    // folder and not those above it.
    return readSongEntities(c, songWithStateSelect() + " WHERE a.folder_id = ? ORDER BY a.title_alpha ASC, a._id ASC",
                            {folderId});
  });
  co_return co_await task;
}

}  // namespace lirafon
