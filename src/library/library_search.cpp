/*
 * Answers a keyword search from the server or from the local database and puts both answers in the
 * same order. The server path converts the records to rows, stores them, then ranks them; the
 * database path only queries and ranks. Ranking reorders each list but drops nothing, so a row
 * whose name lacks the keyword in that letter case stays, at the end.
 */
#include "library/library_search.h"

#include <algorithm>

#include "library/album_artist_repository.h"
#include "library/album_store.h"
#include "library/artist_store.h"
#include "library/server_read.h"
#include "library/song_repository.h"
#include "library/song_store.h"
#include "servers/music_service.h"

namespace lirafon {

namespace {

constexpr int kNoMatch = 99999;

template <typename T, typename Name>
void sortByRankOf(QList<T>& items, const QString& keyword, Name name) {
  // Each rank once, not at every comparison.
  QList<std::pair<int, qsizetype>> ranks;
  ranks.reserve(items.size());
  for (qsizetype i = 0; i < items.size(); ++i) {
    ranks.append({searchRank(name(items.at(i)), keyword), i});
  }
  // Pairs compare by rank, then by index, so names of equal rank keep the order they came in
  // although std::sort is not stable.
  std::sort(ranks.begin(), ranks.end());
  QList<T> sorted;
  sorted.reserve(items.size());
  for (const auto& [rank, index] : ranks) {
    // Each index occurs once in the ranks, so no element is read after it was moved from.
    sorted.append(std::move(items[index]));
  }
  items = std::move(sorted);
}

// An empty answer still gives an empty result, not nullopt. The arguments are taken by value
// because the coroutine uses them after it has suspended.
QCoro::Task<std::optional<SearchResult>> searchServer(std::shared_ptr<MusicService> service, QString keyword) {
  auto asking = service->search(SearchQuery{.keyword = keyword, .all = true});
  const ServerSearchResult answer = co_await asking;
  SearchResult result = SearchResult::fromServer(answer);
  if (!result.songs.isEmpty()) {
    auto storing = storeServerSongs(result.songs);
    // The rows that storing gives back replace the converted ones; albums and artists keep theirs.
    // Ranking therefore comes after this.
    result.songs = co_await storing;
  }
  if (!result.albums.isEmpty()) {
    auto storing = saveAlbums(result.albums);
    co_await storing;
  }
  if (!result.artists.isEmpty()) {
    auto storing = saveArtists(result.artists);
    co_await storing;
  }
  result.sortByRank(keyword);
  co_return result;
}

QCoro::Task<SearchResult> searchDatabase(std::shared_ptr<MusicService> service, QString keyword) {
  SearchResult result;
  auto findingSongs = searchSongs(keyword);
  result.songs = co_await findingSongs;
  auto findingAlbums = searchAlbums(keyword);
  result.albums = (co_await findingAlbums).items;
  if (service->serverType() == MusicServerType::audioStation) {
    auto findingArtists = artistsExt(service, {ListFilter{FilterType::keyword, keyword}});
    result.artists = co_await findingArtists;
  } else {
    auto findingArtists = searchArtists(keyword);
    result.artists = co_await findingArtists;
  }
  result.sortByRank(keyword);
  co_return result;
}

}  // namespace

SearchResult SearchResult::fromServer(const ServerSearchResult& result) {
  SearchResult converted;
  converted.songs.reserve(result.songs.size());
  for (const Song& song : result.songs) {
    converted.songs << songEntityFromSong(song);
  }
  for (const Album& album : result.albums) {
    converted.albums << albumEntityFromAlbum(album);
  }
  for (const Artist& artist : result.artists) {
    converted.artists << artistEntityFromArtist(artist);
  }
  return converted;
}

void SearchResult::sortByRank(const QString& keyword) {
  sortByRankOf(songs, keyword, [](const SongEntity& song) { return song.title; });
  sortByRankOf(albums, keyword, [](const AlbumEntity& album) { return album.title; });
  sortByRankOf(artists, keyword, [](const ArtistEntity& artist) { return artist.name; });
}

int searchRank(const QString& name, const QString& keyword) {
  // For the keyword "Love", "Lovely Day" ranks 10 - 4 = 6, while "lovely" does not match. An empty
  // keyword is contained in every name, so the shortest names then come first.
  if (name.isEmpty() || !name.contains(keyword, Qt::CaseSensitive)) {
    return kNoMatch;
  }
  return static_cast<int>(std::abs(name.size() - keyword.size()));
}

QCoro::Task<SearchResult> searchLibrary(std::shared_ptr<MusicService> service, QString keyword) {
  auto task = readServerOrLocal<SearchResult>(
      QStringLiteral("search"), service->isDirectMode(), [service, keyword] { return searchServer(service, keyword); },
      [service, keyword] { return searchDatabase(service, keyword); });
  co_return co_await task;
}

}  // namespace lirafon
