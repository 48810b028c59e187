#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "core/enums.h"
#include "core/records/playlist_entity.h"
#include "core/records/song_entity.h"
#include "servers/music_service.h"
#include "servers/page_result.h"

namespace lirafon {

// Playlist reads: from the server, stored into song_list and song_list_relation, and from those
// tables when the server fails (see readServerOrLocal).

// In direct mode the server's playlists in its order, stored; otherwise, and when the server
// lists none or fails, the stored ones, newest first.
QCoro::Task<QList<PlaylistEntity>> playlistsExt(std::shared_ptr<MusicService> service);

// Always asks the server: its playlist, stored; a playlist the server no longer has loses its
// row (not its entries) and gives none; a failure gives none and leaves the row.
QCoro::Task<std::optional<PlaylistEntity>> playlistDetailExt(std::shared_ptr<MusicService> service,
                                                             QString playlistId);

// One page of the playlist's songs from the server (a page size below 1 reads the whole playlist
// in pages of 500 and first forgets the stored entries); the entries are stored with their
// position, the songs with their folders. A server answer without song id or entry key counts as
// a failure; failures are answered by the stored entries.
QCoro::Task<PageResult<SongEntity>> songsInPlaylist(std::shared_ptr<MusicService> service, QString playlistId,
                                                    QString playlistName, int pageSize, SortType sortType,
                                                    int page = 1);

struct PlaylistRefreshOptions {
  // Songs whose stored row carries this sync id are not written again: that sync has just
  // written them from its own song list.
  std::optional<QString> songsWrittenBySync;
  // Asked once the server has answered; false writes nothing (a cancelled sync).
  std::function<bool()> mayWrite;
};

// Reads the playlist again from the current server and fires PlaylistChangedEvent; outside direct
// mode it also stores its first entry and gives a song count of 0 the count of that entry.
// Nothing without a server or when the server has no such playlist (whose row goes). Everything
// read is written in one transaction once the server has answered. The server's failures are
// logged as playlistDetailExt's ("playlistDetailExt error: ", nothing is written) and
// songsInPlaylist's ("songsInPlaylist error: ", the stored entries give the count).
QCoro::Task<void> refreshPlaylist(QString playlistId, PlaylistRefreshOptions options = {});

// Audio Station removes entries as one range: its start position and length. The range from the
// lowest to the highest entry key is read again from the server first, so that the entries in it
// that stay are added back exactly and nothing else is removed; when the server no longer has
// every position of the range the removal is refused with an error before anything changes.
// False without a current server or without a numeric key; the server's answer otherwise.
QCoro::Task<bool> removeSongsFromPlaylistByRange(QString playlistId, QStringList removeIds);

}  // namespace lirafon
