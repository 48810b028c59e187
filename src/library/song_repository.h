#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include "core/enums.h"
#include "core/records/song_entity.h"
#include "library/list_filter.h"
#include "servers/music_service.h"
#include "servers/page_result.h"

namespace lirafon {

// Song reads through the repository rule (see readServerOrLocal): a direct-mode profile is asked
// each time and what it answers is stored without sync id; a mirrored profile is answered from
// the database; a server failure is logged and answered from the database.

struct SongsOptions {
  QList<SortType> sortTypes{SortType::addTimeDesc};
  // Asks the server even for a mirrored profile.
  bool force = false;
  QList<ListFilter> filters;
  int page = 1;
};

// One page of songs; a page size below 1 asks for every song (from a server in pages of 500, the
// result then being page 1 with page size 0 and total 0).
QCoro::Task<PageResult<SongEntity>> songs(std::shared_ptr<MusicService> service, int pageSize,
                                          SongsOptions options = {});

// Reads every favourite of the server again, stores the songs and makes the library's favourite
// marks exactly the server's (replaceStarredMarks). A server that fails throws, and then no mark
// has changed. Gives how many favourites the server has.
QCoro::Task<int> refreshStarredSongs(std::shared_ptr<MusicService> service);

// In direct mode the server's copy, stored; a song the server no longer has loses its row.
QCoro::Task<std::optional<SongEntity>> songDetailExt(std::shared_ptr<MusicService> service, QString id);

// The fresh copy of the song while a server is current and the program online, else the song.
QCoro::Task<SongEntity> refreshSongDetail(SongEntity song);

// Rates the song on the current server (the error toast on failure), then reads it again and
// fires SongUpdatedEvent with it. None offline, without a server, or when any step gave nothing.
QCoro::Task<std::optional<SongEntity>> setSongRating(QString songId, int rating);

// Writes songs that a server answered: their folder rows first (which sets each song's folder
// id), then the song rows with the local states they carry. Gives the songs with their folder ids.
QCoro::Task<QList<SongEntity>> storeServerSongs(QList<SongEntity> songs);

// The songs as rows without sync id.
QList<SongEntity> songEntitiesFromSongs(const QList<Song>& songs);

}  // namespace lirafon
