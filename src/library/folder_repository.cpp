/*
 * Lists the content of a folder, from the music server or from the folder tree in the local
 * database. foldersExt hands both ways to readServerOrLocal. The server way stores the songs of
 * the answer and returns the stored ones in their places among the folders. The local way finds
 * the starting folder, walks down through folders that hold nothing but one subfolder, and applies
 * the keyword to the folder where it stops.
 */
#include "library/folder_repository.h"

#include <QSet>

#include "core/records/sort_key.h"
#include "library/folder_store.h"
#include "library/server_read.h"
#include "library/song_repository.h"

namespace lirafon {

namespace {

// Searches from the back, so a later filter overrides an earlier one of its type: with folder "A",
// keyword "x", folder "B", the folder is "B".
std::optional<QVariant> lastValueOf(const QList<ListFilter>& filters, FilterType type) {
  for (auto it = filters.crbegin(); it != filters.crend(); ++it) {
    if (it->type == type) {
      return it->value;
    }
  }
  return std::nullopt;
}

bool browsesOnServer(const MusicService& service) {
  switch (service.serverType()) {
    case MusicServerType::emby:
    case MusicServerType::audioStation:
    case MusicServerType::plex:
      return service.isDirectMode();
    default:
      return false;
  }
}

FolderEntity folderEntityOf(const ServerFolder& folder) {
  FolderEntity entity;
  entity.id = folder.id;
  entity.name = folder.name;
  entity.nameAlpha = sortKeyOf(folder.name);
  entity.path = folder.path;
  return entity;
}

QCoro::Task<std::optional<PageResult<LibraryItem>>> folderPageFromServer(std::shared_ptr<MusicService> service,
                                                                         QList<ListFilter> filters, int page,
                                                                         int pageSize) {
  std::optional<QString> folderId;
  if (const std::optional<QVariant> value = lastValueOf(filters, FilterType::folder)) {
    folderId = value->toString();
  }
  auto reading = service->getFolderItems(page, folderId, pageSize);
  const PageResult<FolderItem> answer = co_await reading;
  // The songs are gathered first so that one call stores them all; a second pass over the answer
  // then puts them back between the folders.
  QList<SongEntity> songs;
  for (const FolderItem& item : answer.items) {
    if (const Song* song = std::get_if<Song>(&item)) {
      songs << SongEntity::fromSong(*song);
    }
  }
  auto storing = storeServerSongs(songs);
  const QList<SongEntity> stored = co_await storing;
  PageResult<LibraryItem> result{{}, answer.total, answer.page, answer.pageSize, answer.skipped};
  // Counts songs only, not items: for folder, song, folder, song the songs are stored.at(0) and
  // stored.at(1). This needs storeServerSongs to return one entity for each song, in the order
  // given, and items that are either a folder or a song.
  qsizetype nextSong = 0;
  for (const FolderItem& item : answer.items) {
    if (const ServerFolder* folder = std::get_if<ServerFolder>(&item)) {
      result.items << folderEntityOf(*folder);
    } else {
      result.items << stored.at(nextSong++);
    }
  }
  co_return result;
}

QCoro::Task<PageResult<LibraryItem>> localFolderPage(std::shared_ptr<MusicService> service,
                                                     QList<ListFilter> filters, int page, int pageSize) {
  auto reading = localFolderTree(service, filters);
  const std::optional<FolderEntity> folder = co_await reading;
  PageResult<LibraryItem> result{{}, 0, page, pageSize};
  if (folder) {
    // A folder may arrive without its lists, as when the walk in localFolderTree stops at one it
    // has already opened; it then counts as empty.
    for (const FolderEntity& subFolder : folder->subFolders.value_or(QList<FolderEntity>{})) {
      result.items << subFolder;
    }
    for (const SongEntity& song : folder->songs.value_or(QList<SongEntity>{})) {
      result.items << song;
    }
  }
  co_return result;
}

// Puts the given folder in place of every folder filter and keeps the others in order: folder "A",
// keyword "x" opened at "B" becomes folder "B", keyword "x".
QList<ListFilter> withFolder(const QString& folderId, const QList<ListFilter>& filters) {
  QList<ListFilter> opened{{FilterType::folder, folderId}};
  for (const ListFilter& filter : filters) {
    if (filter.type != FilterType::folder) {
      opened << filter;
    }
  }
  return opened;
}

bool songContains(const SongEntity& song, const QString& keyword) {
  // The artists are matched as one text, so a keyword may span two of them: "Ann" and "Bob" are
  // searched as "Ann/Bob", which contains "n/B". An empty keyword matches every song.
  return song.title.contains(keyword, Qt::CaseSensitive) || song.album.contains(keyword, Qt::CaseSensitive) ||
         song.artists.join('/').contains(keyword, Qt::CaseSensitive);
}

// Both lists must be set, as they are dereferenced unchecked; localFolderTree tests them before
// the call.
void keepContaining(FolderEntity& folder, const QString& keyword) {
  QList<FolderEntity> subFolders;
  for (const FolderEntity& subFolder : *folder.subFolders) {
    if (subFolder.name.contains(keyword, Qt::CaseSensitive)) {
      subFolders << subFolder;
    }
  }
  QList<SongEntity> songs;
  for (const SongEntity& song : *folder.songs) {
    if (songContains(song, keyword)) {
      songs << song;
    }
  }
  folder.subFolders = subFolders;
  folder.songs = songs;
}

QCoro::Task<std::optional<FolderEntity>> openedFolder(std::optional<QVariant> folderId) {
  // An id that is not found gives none; it does not fall back to the top.
  if (folderId) {
    auto finding = findFolderById(folderId->toString());
    co_return co_await finding;
  }
  auto listing = childFolders(std::nullopt);
  const QList<FolderEntity> topFolders = co_await listing;
  if (topFolders.isEmpty()) {
    co_return std::nullopt;
  }
  if (topFolders.size() == 1) {
    co_return topFolders.first();
  }
  // Paths relative to the server's music folder (Subsonic's "Artist/Album/01 Title.mp3") have a
  // top folder for every artist: the root lists them all, as a folder of its own without id.
  FolderEntity root;
  // Both lists are set here because the loop in localFolderTree skips a folder without id. An
  // empty song list, rather than none, also lets the keyword be applied to the root.
  root.subFolders = topFolders;
  root.songs = QList<SongEntity>{};
  co_return root;
}

}  // namespace

QCoro::Task<PageResult<LibraryItem>> foldersExt(std::shared_ptr<MusicService> service, QList<ListFilter> filters,
                                                int page, int pageSize) {
  auto task = readServerOrLocal<PageResult<LibraryItem>>(
      QStringLiteral("foldersExt"), browsesOnServer(*service),
      [=] { return folderPageFromServer(service, filters, page, pageSize); },
      [=] { return localFolderPage(service, filters, page, pageSize); });
  co_return co_await task;
}

QCoro::Task<std::optional<FolderEntity>> localFolderTree(std::shared_ptr<MusicService> service,
                                                         QList<ListFilter> filters) {
  const std::optional<QVariant> keyword = lastValueOf(filters, FilterType::keyword);
  // Folder rows are paths and cannot loop, but a damaged file could make them: each folder is
  // opened once at most.
  QSet<QString> opened;
  auto finding = openedFolder(lastValueOf(filters, FilterType::folder));
  std::optional<FolderEntity> folder = co_await finding;
  // Each round reads the lists of one folder. If "/" holds only "/music", and that only
  // "/music/Ann" with two albums, three rounds run and "/music/Ann" is the result.
  while (folder && folder->id && !opened.contains(*folder->id)) {
    opened.insert(*folder->id);
    auto listing = childFolders(folder->id);
    folder->subFolders = co_await listing;
    auto reading = songsInFolder(*folder->id);
    const QList<SongEntity> songs = co_await reading;
    folder->songs = filterSongs(*service, filters, songs);
    // The songs are counted after filtering, so a folder whose songs all fail the filters is
    // passed through as well. A folder without subfolders ends the walk, even when it is empty.
    if (folder->subFolders->size() != 1 || !folder->songs->isEmpty()) {
      break;
    }
    // Taken out as an object of its own, since the assignment to `folder` below replaces the list
    // that holds it.
    FolderEntity onlyChild = folder->subFolders->first();
    filters = withFolder(onlyChild.id.value_or(QString()), filters);
    folder = std::move(onlyChild);
  }
  // Folder names are matched only after the walk. Done earlier, a keyword that fits one of two
  // subfolders would make it look like an only child, and the walk would open it instead of
  // listing it.
  if (folder && keyword && folder->subFolders && folder->songs) {
    keepContaining(*folder, keyword->toString());
  }
  co_return folder;
}

}  // namespace lirafon
