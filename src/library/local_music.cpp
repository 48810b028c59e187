/*
 * Builds the list of songs that can be played from this computer by joining two sources.
 * Downloaded songs come from the database and are checked against the disk; cached songs go the
 * other way, from files on disk to their database rows. The ids of the downloads found are handed
 * to the cache step, so that a song present in both is listed once, as a download. The joined list
 * is then filtered in memory and sorted.
 */
#include "library/local_music.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/storage_folders.h"
#include "library/song_store.h"

namespace lirafon {

namespace {

// Text without a dot comes back whole: "a.b.flac" gives "flac", but "flac" also gives "flac".
QString afterLastDot(const QString& text) {
  const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? text : text.mid(dot + 1);
}

// Files of the audio cache that are no complete song: being written (".part" by the proxy,
// ".temp" by the pre-cache) or the cache's type notes.
bool isCacheCompanion(const QString& path) {
  return path.endsWith(QLatin1String(".mime")) || path.endsWith(QLatin1String(".part")) ||
         path.endsWith(QLatin1String(".temp"));
}

// Every song passed in must have its localSong set, as it is read without a check. Songs are
// copied, so the size and suffix go into the returned list and not into the argument.
QList<SongEntity> existingDownloads(const QList<SongEntity>& downloaded) {
  const QDir downloads(storageFolders().defaultDownloads());
  QList<SongEntity> kept;
  for (SongEntity song : downloaded) {
    const QString recorded = song.localSong->cachedFilePath.value_or(QString());
    // A relative path is resolved under the download folder and an absolute one is taken as it is.
    // A missing path names the folder itself, which is no file, so the song is dropped below.
    const QFileInfo file(downloads.filePath(recorded));
    if (!file.isFile()) {
      continue;
    }
    song.localSong->localFileSize = file.size();
    song.localFileSuffix = afterLastDot(recorded);
    kept << song;
  }
  return kept;
}

QCoro::Task<QList<SongEntity>> cachedSongs(QSet<QString> listedIds) {
  // A cache folder that was never made holds no songs.
  const QFileInfoList entries =
      QDir(storageFolders().audioCache()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
  QFileInfoList files;
  QStringList ids;
  for (const QFileInfo& file : entries) {
    if (file.size() < 1 || isCacheCompanion(file.filePath())) {
      continue;
    }
    // The id is the file name up to its first dot: "42.flac" belongs to song "42".
    const QString id = file.fileName().section(QLatin1Char('.'), 0, 0);
    if (!listedIds.contains(id)) {
      // files and ids grow together, so the same index names a file and its song in the loop
      // below.
      files << file;
      ids << id;
    }
  }
  auto finding = findSongsByIds(ids);
  const QList<SongEntity> found = co_await finding;
  QHash<QString, SongEntity> songOf;
  for (const SongEntity& song : found) {
    songOf.insert(song.id.value_or(QString()), song);
  }
  QList<SongEntity> songs;
  for (qsizetype i = 0; i < files.size(); ++i) {
    const auto stored = songOf.constFind(ids.at(i));
    // A cached file whose id has no row in the library is left out, as there is nothing to show
    // for it.
    if (stored == songOf.cend()) {
      continue;
    }
    SongEntity song = *stored;
    // A song that was cached but never downloaded may have no local record; it needs one here
    // because the file size is stored in it.
    if (!song.localSong) {
      song.localSong = LocalSong{.id = ids.at(i)};
    }
    song.localSong->localFileSize = files.at(i).size();
    song.cacheFilePath = files.at(i).filePath();
    song.localFileSuffix = afterLastDot(files.at(i).fileName());
    songs << song;
  }
  co_return songs;
}

// Each song's key is taken once: comparing local times directly would ask the system for the
// zone's offset on every comparison.
template <typename Key>
void sortBy(QList<SongEntity>& songs, bool descending, Key key) {
  std::vector<std::pair<std::invoke_result_t<Key&, const SongEntity&>, qsizetype>> keyed;
  keyed.reserve(songs.size());
  for (qsizetype i = 0; i < songs.size(); ++i) {
    keyed.emplace_back(key(songs.at(i)), i);
  }
  // Only the keys are compared, and the sort is stable, so songs with equal keys keep their
  // earlier order in both directions. Descending swaps the operands; negating the result instead
  // would call equal keys smaller than each other and break the sort.
  std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
    return descending ? b.first < a.first : a.first < b.first;
  });
  QList<SongEntity> sorted;
  sorted.reserve(songs.size());
  for (const auto& entry : keyed) {
    // Each index occurs once in keyed, so no song is read after it was moved from.
    sorted.append(std::move(songs[entry.second]));
  }
  songs = std::move(sorted);
}

}  // namespace

void sortLocalMusic(QList<SongEntity>& songs, SortType sortType) {
  const auto created = [](const SongEntity& s) { return s.createTime.value_or(QDateTime()).toMSecsSinceEpoch(); };
  const auto noTime = [](const SongEntity& s) { return !s.createTime.has_value(); };
  const auto title = [](const SongEntity& s) { return s.title; };
  const auto artists = [](const SongEntity& s) { return s.artists.join(QLatin1Char('/')); };
  const auto album = [](const SongEntity& s) { return s.album; };
  switch (sortType) {
    case SortType::addTimeAsc:
      // The flag comes first in the pair: false sorts before true, so songs without a time precede
      // all dated ones, even those from before 1970, whose milliseconds are negative.
      sortBy(songs, false, [&](const SongEntity& s) { return std::pair(!noTime(s), created(s)); });
      return;
    case SortType::nameAsc:
    case SortType::nameDesc:
      sortBy(songs, sortType == SortType::nameDesc, title);
      return;
    case SortType::artistAsc:
    case SortType::artistDesc:
      sortBy(songs, sortType == SortType::artistDesc, artists);
      return;
    case SortType::albumAsc:
    case SortType::albumDesc:
      sortBy(songs, sortType == SortType::albumDesc, album);
      return;
    default:
      sortBy(songs, true, [&](const SongEntity& s) { return std::pair(!noTime(s), created(s)); });
      return;
  }
}

QCoro::Task<PageResult<SongEntity>> localMusicPage(std::shared_ptr<MusicService> service, QList<ListFilter> filters,
                                                   int page, int pageSize, SortType sortType) {
  auto reading = downloadedSongs();
  const QList<SongEntity> downloaded = co_await reading;
  QList<SongEntity> songs = existingDownloads(downloaded);
  QSet<QString> listedIds;
  for (const SongEntity& song : songs) {
    // Collected from the downloads whose file exists, so a song whose download is gone can still
    // be listed from the cache.
    listedIds.insert(song.id.value_or(QString()));
  }
  auto listing = cachedSongs(listedIds);
  const QList<SongEntity> cached = co_await listing;
  songs << cached;
  songs = filterSongs(*service, filters, songs);
  sortLocalMusic(songs, sortType);
  // The list is not cut: all songs go into the one result, and page and pageSize are handed back
  // as given.
  co_return PageResult<SongEntity>{std::move(songs), 0, page, pageSize};
}

}  // namespace lirafon
