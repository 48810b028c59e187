#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include "support/fake_navidrome_server.h"
#include "support/generated_library.h"

namespace lirafon::testing {

// A generated library served the way Navidrome's native API answers, with the members its model
// leaves out when empty left out: "api/song", "api/album", "api/artist" and "api/playlist" page by
// "_start" and "_end" (both 0: the whole list) with the "X-Total-Count" header, "api/playlist/<id>"
// and its "tracks", and the Subsonic "rest/getScanStatus". Only every third song, every second
// album and the first artist are favourites: the others have no "starred" member; artists
// without albums have no "albumCount", "songCount" or "size"; playlist tracks of songs that are
// no favourites carry "starred": null; songs never played have no "playCount" or "playDate". A
// request whose paging members are not numbers gets 400 and is listed in `problems`.
class FakeNavidromeLibrary {
 public:
  using Json = nlohmann::ordered_json;

  FakeNavidromeLibrary(FakeNavidromeServer& server, LibraryShape shape);

  // Song `index` goes out with a duration that is no number, as a song its reader cannot read.
  void breakSong(int index) { brokenSongs_.insert(index); }

  Json song(int index) const;
  Json album(int index) const;
  Json artist(int index) const;
  Json playlist(int index) const;

  const QStringList& problems() const { return problems_; }

 private:
  template <typename Make>
  FakeAnswer page(const ReceivedRequest& request, int count, Make make);
  FakeAnswer playlistTracks(const ReceivedRequest& request, int playlist);
  int songsOfAlbum(int album) const;
  int albumsOfArtist(int artist) const;
  int playlistSongs() const;

  FakeNavidromeServer& server_;
  LibraryShape shape_;
  int songsPerAlbum_ = 1;
  QSet<int> brokenSongs_;
  QStringList problems_;
};

}  // namespace lirafon::testing
