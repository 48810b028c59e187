#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/enums.h"
#include "core/records/playlist_entity.h"
#include "core/records/playlist_song_relation.h"
#include "core/records/song_entity.h"
#include "servers/page_result.h"

namespace lirafon {

// Reads and writes of the tables song_list (one row per playlist) and song_list_relation (one
// row per entry, keyed by playlist and the server's entry key) through `appDatabase`. The
// relation rows are a cache of the entries read so far; deleting a playlist row leaves them.
// Without the database the reads that have an empty answer give it (0, false, an empty list)
// and the deletes of one playlist's relations do nothing; every other operation fails with
// DatabaseUnavailableError.

// Insert or replace; the written row's rowid.
QCoro::Task<qint64> savePlaylistRow(PlaylistEntity playlist);
// One transaction for the whole list.
QCoro::Task<void> savePlaylistRows(QList<PlaylistEntity> playlists);
// The rows changed.
QCoro::Task<int> updatePlaylistRow(PlaylistEntity playlist);
// Newest create_time first.
QCoro::Task<QList<PlaylistEntity>> allPlaylistRows();
QCoro::Task<int> deletePlaylistRow(QString playlistId);

// One transaction for the whole list.
QCoro::Task<void> savePlaylistSongRelations(QList<PlaylistSongRelation> relations);
// What one refresh of a playlist read, in one transaction: the playlist row, the relations of the
// entries, and the entries' songs with the folder rows of their paths. A song whose stored row
// carries `writtenBySync` is left as it is: that sync has just written it from its own list.
QCoro::Task<void> savePlaylistRefresh(PlaylistEntity playlist, QList<PlaylistSongRelation> relations,
                                      QList<SongEntity> songs, std::optional<QString> writtenBySync);
QCoro::Task<void> deleteRelationsOfPlaylist(QString playlistId);
QCoro::Task<void> deleteRelationsOfSongsInPlaylist(QString playlistId, QStringList songIds);
// Of every playlist; the rows deleted.
QCoro::Task<int> deleteRelationsOfSongs(QStringList songIds);
QCoro::Task<bool> isSongInPlaylist(QString playlistId, QString songId);
// The number of distinct playlists holding the song.
QCoro::Task<int> countPlaylistsOfSong(QString songId);
// The entry keys of the songs in the playlist, in text order.
QCoro::Task<QStringList> removeIdsOfSongsInPlaylist(QString playlistId, QStringList songIds);
// The entries whose key, read as a number, lies from `lowest` to `highest`, by that number (in
// text order "10" would come before "9").
QCoro::Task<QList<PlaylistSongRelation>> relationsInRemoveRange(QString playlistId, qint64 lowest,
                                                                qint64 highest);

// One page (from 1; page size below 1 is everything) of the playlist's entries whose song row
// exists, with their local state and entry key; the total counts those entries. addTimeAsc and
// addTimeDesc follow the playlist's order.
QCoro::Task<PageResult<SongEntity>> localPlaylistSongsPage(int page, int pageSize, QString playlistId,
                                                           SortType sortType);

}  // namespace lirafon
