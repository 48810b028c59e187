#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

#include "core/records/album_entity.h"
#include "core/records/artist_entity.h"
#include "core/records/song_entity.h"
#include "servers/server_search_result.h"

namespace lirafon {

class MusicService;

// What the library holds for one keyword, each list ordered by how closely its names match.
struct SearchResult {
  QList<SongEntity> songs;
  QList<AlbumEntity> albums;
  QList<ArtistEntity> artists;

  // The server's records as rows without sync id.
  static SearchResult fromServer(const ServerSearchResult& result);
  // Songs and albums by their title's rank, artists by their name's, best first.
  void sortByRank(const QString& keyword);
  bool isEmpty() const { return songs.isEmpty() && albums.isEmpty() && artists.isEmpty(); }
};

// How closely a name matches: 0 for the keyword itself, then the number of UTF-16 code units
// the name has beyond it; 99999 for an empty name or one that does not contain the keyword in
// the same letter case.
int searchRank(const QString& name, const QString& keyword);

// In direct mode the server's search (500 of each), stored; otherwise, or when that fails (logged
// "search error: "), the songs, albums and artists of the database that contain the keyword.
// Audio Station artists come through `artistsExt`, which asks the server in direct mode.
QCoro::Task<SearchResult> searchLibrary(std::shared_ptr<MusicService> service, QString keyword);

}  // namespace lirafon
