/*
 * Loads the songs behind a list, whatever the list's source. loadSongSourcePage gathers page,
 * sort, keyword and filter into a SourceRead, readOfSource picks the read for the source type, and
 * the songs that come back get their local states before the page is returned. loadSongSourceAll
 * runs the same path with one large page and keeps just the songs. The loader is shared with the
 * caller and changes during a load: force is cleared after a successful read, and a local-music
 * read sets the source's subtitle.
 */
#include "library/song_source.h"

#include <stdexcept>

#include "core/settings/app_settings.h"
#include "core/settings/data_fetch_settings.h"
#include "core/settings/player_settings.h"
#include "core/settings/sort_type_settings.h"
#include "core/text_format.h"
#include "core/text_pair.h"
#include "library/daily_recommendation.h"
#include "library/folder_repository.h"
#include "library/local_music.h"
#include "library/playlist_repository.h"
#include "library/song_repository.h"
#include "library/song_store.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

constexpr int kWholeListEntries = 500;

// Just the item type changes; total, page, page size and skipped are passed through from the
// source.
PageResult<LibraryItem> itemsOf(const PageResult<SongEntity>& page) {
  PageResult<LibraryItem> items{{}, page.total, page.page, page.pageSize, page.skipped};
  for (const SongEntity& song : page.items) {
    items.items << song;
  }
  return items;
}

// A song without a local state, or with a state that records no file size, counts as 0 bytes.
QString spaceOccupiedText(const QList<SongEntity>& songs) {
  qint64 bytes = 0;
  for (const SongEntity& song : songs) {
    bytes += song.localSong ? song.localSong->localFileSize.value_or(0) : 0;
  }
  const QString size = formatByteSize(bytes, 2);
  return textOf({QStringLiteral("共计占用 ") + size + QStringLiteral(" 空间"),
                        QStringLiteral("Total space occupied: ") + size});
}

// Passed by value into the coroutines below, so the service and the loader stay alive while a read
// is suspended.
struct SourceRead {
  std::shared_ptr<MusicService> service;
  std::shared_ptr<SongSourceLoader> loader;
  QList<SortType> sortTypes;
  QList<ListFilter> filters;
  int page;
  int pageSize;
};

QCoro::Task<PageResult<LibraryItem>> throughSongs(SourceRead read) {
  SongsOptions options;
  options.sortTypes = read.sortTypes;
  // Copied into the options before the read begins; loadSongSourcePage clears the loader's flag
  // after the read has succeeded.
  options.force = read.loader->force;
  options.filters = read.filters;
  options.page = read.page;
  auto reading = songs(read.service, read.pageSize, options);
  const PageResult<SongEntity> page = co_await reading;
  co_return itemsOf(page);
}

QCoro::Task<PageResult<LibraryItem>> localMusicItems(SourceRead read) {
  // The order comes from the settings and read.sortTypes is not passed on, so the random option
  // has no effect here.
  auto reading = localMusicPage(read.service, read.filters, read.page, read.pageSize,
                                appSettings().sortTypeSettings().localSongSortType);
  const PageResult<SongEntity> page = co_await reading;
  read.loader->source.pageSubTitle = spaceOccupiedText(page.items);
  co_return itemsOf(page);
}

QCoro::Task<PageResult<LibraryItem>> suggestionItems(SourceRead read) {
  // Neither the page nor the page size of the read is passed on; the size given is the
  // suggestionSize setting.
  auto reading = dailyRecommendation(read.service, appSettings().sortTypeSettings().suggestSongSortType,
                                     appSettings().playerSettings().longAudioMinDuration * 60,
                                     appSettings().dataFetchSettings().suggestionSize,
                                     appSettings().dataFetchSettings().suggestionListId, {.filters = read.filters});
  const PageResult<SongEntity> page = co_await reading;
  co_return itemsOf(page);
}

QCoro::Task<PageResult<LibraryItem>> playlistItems(SourceRead read) {
  const PageInfo& source = read.loader->source;
  auto reading = songsInPlaylist(read.service, source.id, source.pageTitle, read.pageSize,
                                 appSettings().sortTypeSettings().songListSongSortType, read.page);
  const PageResult<SongEntity> page = co_await reading;
  co_return itemsOf(page);
}

QCoro::Task<PageResult<LibraryItem>> folderItems(SourceRead read) {
  // A blank id adds no folder filter, so the read is then not limited to one folder.
  if (!isNullOrBlank(read.loader->source.id)) {
    read.filters << ListFilter{FilterType::folder, read.loader->source.id};
  }
  return foldersExt(read.service, read.filters, read.page, read.pageSize);
}

// The read of the source type; none for a type the song lists do not have.
std::optional<QCoro::Task<PageResult<LibraryItem>>> readOfSource(SourceRead read) {
  // These references point into the loader's PageInfo, not into read, so they stay valid when read
  // is moved; the caller holds the loader too.
  const QString& type = read.loader->source.type;
  const PageInfo& source = read.loader->source;
  const SortTypeSettings& sorts = appSettings().sortTypeSettings();
  if (type == u"local_music") return localMusicItems(std::move(read));
  if (type == u"suggest") return suggestionItems(std::move(read));
  if (type == u"song_list") return playlistItems(std::move(read));
  if (type == u"folder") return folderItems(std::move(read));
  if (type == u"artist_song") {
    // The source's sort is appended after one already there: a random load of an artist gives
    // random, then ratingDesc.
    read.sortTypes << SortType::ratingDesc;
    read.filters << ListFilter{FilterType::artist, source.id};
  } else if (type == u"all_music") {
    read.sortTypes << sorts.allSongSortType;
  } else if (type == u"starred_music") {
    read.sortTypes << sorts.starredSongSortType;
    read.filters << ListFilter{FilterType::favorite, true};
  } else if (type == u"album") {
    read.sortTypes << sorts.albumSongSortType;
    read.filters << ListFilter{FilterType::album, source.id} << ListFilter{FilterType::albumName, source.pageTitle};
  } else {
    return std::nullopt;
  }
  return throughSongs(std::move(read));
}

}  // namespace

QCoro::Task<std::optional<PageResult<LibraryItem>>> loadSongSourcePage(std::shared_ptr<SongSourceLoader> loader,
                                                                       SongSourcePageOptions options) {
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
  if (!service) {
    // Thrown inside a coroutine, so the caller meets the exception when it awaits the task.
    throw std::runtime_error("a song list needs a current server");
  }
  // Values in the options win over the loader's. The loader's page is read but not advanced, so
  // moving to the next page is up to the caller.
  SourceRead read{service, loader, {}, {}, options.page.value_or(loader->page),
                  options.pageSize.value_or(loader->pageSize)};
  if (options.random) {
    read.sortTypes << SortType::random;
  }
  if (!isNullOrBlank(loader->keyword)) {
    read.filters << ListFilter{FilterType::keyword, loader->keyword};
  }
  if (loader->filter) {
    read.filters << *loader->filter;
  }
  std::optional<QCoro::Task<PageResult<LibraryItem>>> reading = readOfSource(std::move(read));
  if (!reading) {
    co_return std::nullopt;
  }
  PageResult<LibraryItem> page = co_await *reading;
  // The songs are taken out, given their states in one lookup and put back by position. For a
  // folder, song A and song B the list is A, B, and next moves 0, 1 while the folder is passed
  // over. This needs attachLocalSongStates to keep order and count.
  QList<SongEntity> songs;
  for (const LibraryItem& item : page.items) {
    if (const SongEntity* song = std::get_if<SongEntity>(&item)) {
      songs << *song;
    }
  }
  auto attaching = attachLocalSongStates(songs);
  const QList<SongEntity> attached = co_await attaching;
  qsizetype next = 0;
  for (LibraryItem& item : page.items) {
    if (SongEntity* song = std::get_if<SongEntity>(&item)) {
      *song = attached.at(next++);
    }
  }
  // Cleared after the read and the lookup have both succeeded: if either throws, force stays set
  // and a retry still asks for a forced read.
  loader->force = false;
  co_return page;
}

QCoro::Task<std::optional<PageResult<SongEntity>>> loadSongSourceAll(std::shared_ptr<SongSourceLoader> loader,
                                                                     bool random) {
  // The explicit page and size leave the loader's paging position out of it, but the load still
  // clears force.
  auto reading = loadSongSourcePage(loader, {.random = random, .page = 1, .pageSize = kWholeListEntries});
  const std::optional<PageResult<LibraryItem>> page = co_await reading;
  if (!page) {
    co_return std::nullopt;
  }
  // total is copied, not recounted: a page of 2 folders and 10 songs gives 10 items here beside
  // the total the source reported.
  PageResult<SongEntity> result{{}, page->total, page->page, page->pageSize, page->skipped};
  for (const LibraryItem& item : page->items) {
    if (const SongEntity* song = std::get_if<SongEntity>(&item)) {
      result.items << *song;
    }
  }
  co_return result;
}

}  // namespace lirafon
