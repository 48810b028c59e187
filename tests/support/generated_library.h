#pragma once

#include <QDateTime>
#include <QString>

namespace lirafon::testing {

// The size of a library that a fake server generates. Songs are spread over the albums in order
// (album 0 holds the first songs), albums over the artists in turn, so that artists beyond the
// albums have none; every playlist holds the first `songsPerPlaylist` songs from its own offset on.
struct LibraryShape {
  int songs = 0;
  int albums = 1;
  int artists = 1;
  int playlists = 0;
  int songsPerPlaylist = 0;
};

// The ids, names and times that the fake servers' generated libraries give their items, the same
// for every kind of server. A fifth of the artists and a seventh of the song titles are Chinese;
// item 0 was added last, each one after it a minute earlier.
QString generatedSongId(int index);
QString generatedAlbumId(int index);
QString generatedArtistId(int index);
QString generatedPlaylistId(int index);
QString generatedArtistName(int index);
QString generatedAlbumName(int index);
QString generatedSongTitle(int index);
QDateTime generatedAddedTime(int index);

}  // namespace lirafon::testing
